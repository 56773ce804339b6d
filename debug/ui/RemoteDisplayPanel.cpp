#include "RemoteDisplayPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ArrowKey.h"
#include "DotMatrixLine.h"

namespace fk {

RemoteDisplayPanel::RemoteDisplayPanel(QWidget* parent) : QFrame(parent) {
  setFixedSize(246, 140);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(grey);

  auto* screen = new QFrame(this);
  screen->setAutoFillBackground(true);
  QPalette black = screen->palette();
  black.setColor(QPalette::Window, Qt::black);
  screen->setPalette(black);
  auto* screenLayout = new QVBoxLayout(screen);
  screenLayout->setContentsMargins(0, 5, 0, 5);
  screenLayout->setSpacing(3);
  for (int n = 0; n < 4; ++n) {
    auto* line = new DotMatrixLine(20, screen);
    line->setFixedSize(240, 16);
    line->setObjectName(QStringLiteral("LCD_Zeile%1").arg(n + 1));
    screenLayout->addWidget(line);
    lines_[std::size_t(n)] = line;
  }

  using D = ArrowKey::Direction;
  const D directions[4] = {D::Left, D::Right, D::Down, D::Up};
  auto* keyRow = new QHBoxLayout;
  keyRow->setSpacing(8);
  keyRow->addStretch();
  for (int n = 0; n < 4; ++n) {
    auto* key = new ArrowKey(directions[n], n, this);
    key->setObjectName(QStringLiteral("BTaste%1").arg(n + 1));
    connect(key, &ArrowKey::keyDown, this, &RemoteDisplayPanel::keyDown);
    connect(key, &ArrowKey::keyUp, this, &RemoteDisplayPanel::keyUp);
    keyRow->addWidget(key);
    keys_[std::size_t(n)] = key;
  }
  keyRow->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 4);
  layout->setSpacing(4);
  layout->addWidget(screen);
  layout->addStretch();
  layout->addLayout(keyRow);
}

}  // namespace fk
