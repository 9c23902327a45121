// The handlers that do nothing: one bound to no event and the two of the
// hidden chart.
#include "export/FmExports.h"

namespace quillon {

void TDlgExportMain::GroupBoxExpTypeClick(vcl::TObject* /*Sender*/) {}

void TDlgExportMain::DiskChartMouseMove(vcl::TObject* /*Sender*/, vcl::TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}

void TDlgExportMain::DiskChartGetLegendText(vcl::TObject* /*Sender*/, vcl::TLegendStyle /*LegendStyle*/, int /*Index*/,
                                            std::string& /*LegendText*/) {}

}  // namespace quillon
