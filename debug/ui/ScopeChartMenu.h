#pragma once
// The chart's context menu: the chart saved as PNG or PDF, or copied to the clipboard as a
// picture; the zoom reset; the time axis in seconds or samples. Files are written beside the
// old one and put in its place only when complete.
#include <QObject>
#include <QString>

#include "core/Dialogs.h"

class QMenu;
class QAction;
class QPoint;

namespace fk {

class ScopeChart;

class ScopeChartMenu : public QObject {
  Q_OBJECT
 public:
  // Lives as long as the chart.
  ScopeChartMenu(Dialogs& dialogs, ScopeChart& chart);

  QMenu* menu() const { return menu_; }
  QAction* SavePng = nullptr;
  QAction* SavePdf = nullptr;
  QAction* CopyPicture = nullptr;
  QAction* ResetZoom = nullptr;
  QAction* TimeInSeconds = nullptr;  // checkable; kept in the settings with the window's

  // false with the reason; an existing file stays as it was.
  static bool WritePng(ScopeChart& chart, const QString& path, QString* error);
  static bool WritePdf(ScopeChart& chart, const QString& path, QString* error);

 private:
  void popup(const QPoint& globalPos);
  void save(const QString& caption, const QString& suffix,
            bool (*write)(ScopeChart&, const QString&, QString*));
  void copy();

  Dialogs& dialogs_;
  ScopeChart& chart_;
  QMenu* menu_ = nullptr;
  QString dir_;
};

}  // namespace fk
