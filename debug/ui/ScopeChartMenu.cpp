/*
 * Builds the chart's context menu and carries out its entries. A right click or the menu key
 * reaches popup() through the chart's contextMenuRequested signal. The save entries run save(),
 * which asks for a path, calls the writer it was handed and shows the reason when that returns
 * false. The writers are static and work on the chart alone, so they need no menu. The time axis
 * entry and the scope keep each other in step through signals in both directions.
 */
#include "ScopeChartMenu.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPdfWriter>

#include "ScopeChart.h"
#include "core/CoreTexts.h"
#include "core/UserFile.h"
#include "debug/Scope.h"

namespace fk {
namespace {
// The hex escape ends at the P, which is no hex digit, so the literal is four bytes long.
bool LooksLikePng(const QByteArray& head) { return head.startsWith("\x89PNG"); }
bool LooksLikePdf(const QByteArray& head) { return head.startsWith("%PDF"); }
// A picture of the chart is a few MiB at most; the limits only matter for reading.
UserFileKind PngKind() {
  return {QCoreApplication::translate("fk::ScopeChartMenu",
                                      "ist kein PNG-Bild / is not a PNG image"),
          qint64(1) << 30, &LooksLikePng};
}
UserFileKind PdfKind() {
  return {QCoreApplication::translate("fk::ScopeChartMenu",
                                      "ist kein PDF-Dokument / is not a PDF document"),
          qint64(1) << 30, &LooksLikePdf};
}
}  // namespace

ScopeChartMenu::ScopeChartMenu(Dialogs& dialogs, ScopeChart& chart)
    : QObject(&chart), dialogs_(dialogs), chart_(chart) {
  menu_ = new QMenu(&chart);
  menu_->setObjectName(QStringLiteral("ChartMenu"));
  SavePng = menu_->addAction(tr("Diagramm als PNG speichern..."));
  SavePdf = menu_->addAction(tr("Diagramm als PDF speichern..."));
  menu_->addSeparator();
  CopyPicture = menu_->addAction(tr("Diagramm kopieren"));
  menu_->addSeparator();
  ResetZoom = menu_->addAction(tr("Zoom zurücksetzen"));
  TimeInSeconds = menu_->addAction(tr("Zeitachse in Sekunden"));
  TimeInSeconds->setCheckable(true);
  TimeInSeconds->setChecked(chart.scope().timeInSeconds());
  connect(ResetZoom, &QAction::triggered, &chart, &ScopeChart::undoZoom);
  // Connected after the tick was set from the scope, so building the menu writes nothing back.
  connect(TimeInSeconds, &QAction::toggled, this,
          [this](bool on) { chart_.scope().setTimeInSeconds(on); });
  // The restored setting arrives after the menu was made.
  connect(&chart.scope(), &Scope::axisChanged, this, [this] {
    // A tick changed here fires toggled, whose handler hands the scope the value it already holds,
    // so the exchange ends there.
    if (TimeInSeconds->isChecked() != chart_.scope().timeInSeconds())
      TimeInSeconds->setChecked(chart_.scope().timeInSeconds());
  });
  connect(SavePng, &QAction::triggered, this,
          [this] { save(SavePng->text(), QStringLiteral("png"), &ScopeChartMenu::WritePng); });
  connect(SavePdf, &QAction::triggered, this,
          [this] { save(SavePdf->text(), QStringLiteral("pdf"), &ScopeChartMenu::WritePdf); });
  connect(CopyPicture, &QAction::triggered, this, &ScopeChartMenu::copy);
  connect(&chart, &ScopeChart::contextMenuRequested, this, &ScopeChartMenu::popup);
}

void ScopeChartMenu::popup(const QPoint& globalPos) { menu_->popup(globalPos); }

void ScopeChartMenu::save(const QString& caption, const QString& suffix,
                          bool (*write)(ScopeChart&, const QString&, QString*)) {
  // Each %1 takes the suffix: png gives "*.png (*.png);;*.* (*.*)".
  const QString filter = QStringLiteral("*.%1 (*.%1);;*.* (*.*)").arg(suffix);
  const QString path = dialogs_.saveFile(caption, dir_, filter, DlgSave::ConfirmReplace, suffix);
  if (path.isEmpty()) return;
  QString error;
  if (!write(chart_, path, &error))
    dialogs_.message(texts::ErrorWord(), path + QStringLiteral("\n\n") + error, DlgIcon::Error,
                     DlgButtons::Ok);
}

bool ScopeChartMenu::WritePng(ScopeChart& chart, const QString& path, QString* error) {
  // Encoded in memory first: the image writer, failing in the middle, would lose track of
  // its buffers; the file reports a full disk by itself.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // A failed encoding leaves the path untouched, since nothing has been opened there yet.
  if (!chart.toPixmap().toImage().save(&buffer, "PNG")) {
    *error = QStringLiteral("PNG");
    return false;
  }
  FileError problem;
  if (userfile::Write(path, png, PngKind(), &problem)) return true;
  *error = problem.reason;
  return false;
}

bool ScopeChartMenu::WritePdf(ScopeChart& chart, const QString& path, QString* error) {
  UserFileWriter file;
  FileError problem;
  if (!file.open(path, PdfKind(), &problem)) {
    *error = problem.reason;
    return false;
  }
  {
    // One page of the chart's size, a point to a pixel.
    QPdfWriter writer(&file.device());
    // At 72 dots per inch one painter unit is one point: a chart of 800 by 400 pixels fills 800 by
    // 400 points, and zero margins put the painter's origin at the page's corner.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(chart.size()), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    writer.setCreator(QStringLiteral("Flugkreisel-Tool"));
    QCPPainter painter;
    if (!painter.begin(&writer)) {
      *error = file.device().error() != QFileDevice::NoError ? file.device().errorString()
                                                             : QStringLiteral("PDF");
      file.cancel();
      return false;
    }
    // Each call adds one flag, so both modes hold. Without pmNoCaching the axis labels, cached
    // under the chart's phCacheLabels hint, would go in as pixmaps. The curves are a bitmap in
    // either case, since ScopeEnvelope::draw paints an image.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    chart.toPainter(&painter, chart.width(), chart.height());
    // Finishes the document while the writer still exists; the block then destroys the writer
    // before commit() runs.
    painter.end();
  }
  if (!file.commit(&problem)) {
    *error = problem.reason;
    return false;
  }
  return true;
}

void ScopeChartMenu::copy() { QGuiApplication::clipboard()->setImage(chart_.toPixmap().toImage()); }

}  // namespace fk
