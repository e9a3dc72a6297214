// The host's import library as an import plug-in sees it: the GPS record an import hands over,
// the grid that receives it as a row, and the calls through which the plug-in reaches them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(_WIN32)
#if defined(TESSERA_BUILDING)
#define TESSERA_API __declspec(dllexport)
#else
#define TESSERA_API __declspec(dllimport)
#endif
#else
#define TESSERA_API __attribute__((visibility("default")))
#endif

class TWindow;

// One baseline from the reference station to a rover. Packed: every field sits at its fixed
// byte offset, texts end with a zero byte within their widths, doubles are IEEE 754.
#pragma pack(push, 1)
struct TESSERA_API ImpGpsData {
  char stationName[16];         // in the first record of an import only
  double stationX;              // WGS84 geocentric, metres, as read from the export
  double stationY;
  double stationZ;
  double stationAntennaHeight;
  std::uint8_t reserved[4];
  char stationCode[41];
  char firstDate[11];           // "dd-mm-yyyy", earliest stamp of the import
  char firstTime[6];            // "hh:mm"
  char lastDate[11];            // latest stamp of the import
  char lastTime[6];
  char methodLabel[4];          // "RTK"
  char frequencyLabel[3];       // "L2"
  char stationPdopLabel[5];     // "PDOP"
  double stationPdop;
  char roverName[16];
  double roverAntennaHeight;    // 0 when the deltas end at the ground point
  double deltaX;                // rover minus station, metres
  double deltaY;
  double deltaZ;
  char roverCode[41];
  double roverAuxValues[7];
  char roverPdopLabel[5];       // "PDOP"
  double roverPdop;

  // Clears the whole record: every text empty, every number zero.
  void EmptyAll();
};
#pragma pack(pop)

static_assert(std::is_standard_layout_v<ImpGpsData> && std::is_trivially_copyable_v<ImpGpsData>);
static_assert(offsetof(ImpGpsData, stationName) == 0x000 && offsetof(ImpGpsData, stationX) == 0x010);
static_assert(offsetof(ImpGpsData, stationY) == 0x018 && offsetof(ImpGpsData, stationZ) == 0x020);
static_assert(offsetof(ImpGpsData, stationAntennaHeight) == 0x028 && offsetof(ImpGpsData, reserved) == 0x030);
static_assert(offsetof(ImpGpsData, stationCode) == 0x034 && offsetof(ImpGpsData, firstDate) == 0x05D);
static_assert(offsetof(ImpGpsData, firstTime) == 0x068 && offsetof(ImpGpsData, lastDate) == 0x06E);
static_assert(offsetof(ImpGpsData, lastTime) == 0x079 && offsetof(ImpGpsData, methodLabel) == 0x07F);
static_assert(offsetof(ImpGpsData, frequencyLabel) == 0x083 && offsetof(ImpGpsData, stationPdopLabel) == 0x086);
static_assert(offsetof(ImpGpsData, stationPdop) == 0x08B && offsetof(ImpGpsData, roverName) == 0x093);
static_assert(offsetof(ImpGpsData, roverAntennaHeight) == 0x0A3 && offsetof(ImpGpsData, deltaX) == 0x0AB);
static_assert(offsetof(ImpGpsData, deltaY) == 0x0B3 && offsetof(ImpGpsData, deltaZ) == 0x0BB);
static_assert(offsetof(ImpGpsData, roverCode) == 0x0C3 && offsetof(ImpGpsData, roverAuxValues) == 0x0EC);
static_assert(offsetof(ImpGpsData, roverPdopLabel) == 0x124 && offsetof(ImpGpsData, roverPdop) == 0x129);
static_assert(sizeof(ImpGpsData) == 0x131);

// A host grid, as an import plug-in sees it: the rows an import hands over through ImpGpsRec go
// into it, and the dialogs opened for it have its parent window. Only the host library makes
// grids (host/tessera: its own grid, derived from this one, is what a plug-in is handed); a
// plug-in only receives one, and neither makes nor destroys it.
class TBDEGrid {
public:
  TBDEGrid(const TBDEGrid&) = delete;
  TBDEGrid& operator=(const TBDEGrid&) = delete;

  // The window that parents the dialogs opened for this grid.
  TWindow* ParentWindow;

protected:
  explicit TBDEGrid(TWindow* parentWindow) : ParentWindow(parentWindow) {}
  ~TBDEGrid() = default;
};

// Tells the library which data page of the host the next import belongs to.
TESSERA_API void SetHCurCdp(unsigned long hCurCdp);
// The value of the latest SetHCurCdp call (0 before the first).
TESSERA_API unsigned long GetHCurCdp();

// Turns `record` into a row of `grid`; a preview row is shown but never stored. True when the
// row went into the grid's database. Throws std::invalid_argument, adding nothing, for a
// record whose texts do not end within their widths.
TESSERA_API bool ImpGpsRec(TBDEGrid& grid, ImpGpsData& record, bool preview);
