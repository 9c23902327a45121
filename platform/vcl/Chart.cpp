// The inert chart placeholders.
#include "platform/vcl/Chart.h"

#include <algorithm>

#include "platform/vcl/FormClasses.h"

namespace vcl {

// Keeps the link between a chart and its series consistent from both ends, although nothing is
// drawn. Every attach or detach goes through SetParentChart, which updates the chart's list and
// the series' back pointer together. The chart's destructor clears those pointers, so a series
// destroyed later does not reach into a dead list.
TChart::~TChart() {
  for (auto* s : FSeries) s->FParentChart = nullptr;
}

void TChart::AddSeries(TChartSeries* series) {
  // Adding a series twice has no effect, so the list holds no duplicates.
  if (series == nullptr || series->FParentChart == this) return;
  series->SetParentChart(this);
}

void TChart::RemoveSeries(TChartSeries* series) {
  if (series != nullptr && series->FParentChart == this) series->SetParentChart(nullptr);
}

TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::SetParentChart(TChart* chart) {
  if (chart == FParentChart) return;
  // Leaves the old chart before joining the new one, so a series is in one list at most.
  if (FParentChart != nullptr)
    FParentChart->FSeries.erase(std::remove(FParentChart->FSeries.begin(), FParentChart->FSeries.end(), this),
                                FParentChart->FSeries.end());
  FParentChart = chart;
  if (chart != nullptr) chart->FSeries.push_back(this);
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterChartUnit(TClassRegistry& r) {
  r.Add<TChart>("TChart", "TWinControl").Event("OnGetLegendText", &TChart::OnGetLegendText).AcceptAnyProperty();
  r.Add<TChartSeries>("TChartSeries", "TComponent", false).AcceptAnyProperty();
  r.Add<TPieSeries>("TPieSeries", "TChartSeries");
}

}  // namespace vcl
