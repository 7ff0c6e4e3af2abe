#pragma once
// Start and end code of the report-script modules.

namespace sy
{

// Registers the element factories of the report scripts.
void RegisterReportEntities();
// Releases the factory registry, the database parameters and the report
// database.
void UnregisterReportEntities();

} // namespace sy
