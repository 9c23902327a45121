// The handler of the JPEG settings button and those bound to nothing. The form
// description binds them; they do nothing yet.
#include "export/FmExports.h"

namespace quillon {

void TDlgExportMain::BitBtnJpegParamClick(vcl::TObject* /*Sender*/) {}

// Bound to no event; the two chart handlers belong to the hidden chart.
void TDlgExportMain::GroupBoxExpTypeClick(vcl::TObject* /*Sender*/) {}

void TDlgExportMain::DiskChartMouseMove(vcl::TObject* /*Sender*/, vcl::TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}

void TDlgExportMain::DiskChartGetLegendText(vcl::TObject* /*Sender*/, vcl::TLegendStyle /*LegendStyle*/, int /*Index*/,
                                            std::string& /*LegendText*/) {}

}  // namespace quillon
