#pragma once
// The scaled sample for the benchmarks: walls in rows of corners, each as
// long as the bricks asked of it need.

namespace sy
{

class TModel;
class TSite;
struct TSampleOptions;

namespace smp
{

// The scaled sample's floor on the site, as the options ask.
void AddScaledFloor(TModel& model, TSite& site, const TSampleOptions& options);

} // namespace smp
} // namespace sy
