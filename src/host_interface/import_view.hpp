// ImportView: the host's view of one import, as an import plug-in sees it. The host owns it;
// the plug-in reads the preview's line limit and tells the view when the import is done.
#pragma once

#include <cstdint>

class ImportView {
public:
  virtual ~ImportView() = default;

  // Lines to read in a preview import.
  std::uint32_t PreviewRows = 0;

  // Called once each, in this order, after an import handed over its last record. Virtual, so
  // that a plug-in calls the host's own code without linking against the host program.
  virtual void AfterImport1() = 0;
  virtual void AfterImport2() = 0;
};
