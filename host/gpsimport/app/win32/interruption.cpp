// Interruption on Windows: the console ends the program on Ctrl-C as it ends any other. These
// builds keep no grid database, so an interrupted import leaves nothing half stored.
#include "app/interruption.hpp"

namespace gpsimport::app {

Interruption::Interruption() = default;
Interruption::~Interruption() = default;
void Interruption::Hold() {}
bool Interruption::Pending() const { return false; }
void Interruption::Release() {}
void Interruption::Retell(const std::string&) {}

void LeaveSignalsToImport() {}

}  // namespace gpsimport::app
