#pragma once
// Start and end code of the report-script modules.

namespace sy
{

// Registers the element factories of the report scripts.
void RegisterReportEntities();
// Releases the factory registry and the database parameters.
void UnregisterReportEntities();

} // namespace sy
