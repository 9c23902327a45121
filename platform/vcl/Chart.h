#pragma once
// Inert placeholders for the chart component and its pie series: a form
// description may set any of their properties (they are accepted and
// ignored); they draw nothing and are never driven.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };

using TGetLegendTextEvent =
    std::function<void(TObject* Sender, TLegendStyle LegendStyle, int Index, std::string& LegendText)>;

class TChartSeries;

class TChart : public TCustomControl {
 public:
  explicit TChart(TComponent* AOwner) : TCustomControl(AOwner) {}
  ~TChart() override;
  int SeriesCount() const { return static_cast<int>(FSeries.size()); }
  TChartSeries* Series(int index) const { return FSeries.at(static_cast<std::size_t>(index)); }
  void AddSeries(TChartSeries* series);
  void RemoveSeries(TChartSeries* series);
  TGetLegendTextEvent OnGetLegendText;
  std::string ClassName() const override { return "TChart"; }

 private:
  friend class TChartSeries;
  std::vector<TChartSeries*> FSeries;
};

class TChartSeries : public TComponent {
 public:
  explicit TChartSeries(TComponent* AOwner) : TComponent(AOwner) {}
  ~TChartSeries() override;
  TChart* ParentChart() const { return FParentChart; }
  void SetParentChart(TChart* chart);
  std::string ClassName() const override { return "TChartSeries"; }

 private:
  friend class TChart;
  TChart* FParentChart = nullptr;
};

class TPieSeries : public TChartSeries {
 public:
  explicit TPieSeries(TComponent* AOwner) : TChartSeries(AOwner) {}
  std::string ClassName() const override { return "TPieSeries"; }
};

}  // namespace vcl
