#pragma once
// The live receiver channels: eight columns numbered 1 to 8, each a bar from -128 to 127.
#include <QWidget>
#include <array>

namespace fk {

class ChannelBars : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kChannels = 8;
  static constexpr int kMin = -128, kMax = 127;
  explicit ChannelBars(QWidget* parent = nullptr);

  void setPosition(int channel, int value);
  int position(int channel) const { return values_[std::size_t(channel)]; }
  QSize sizeHint() const override { return {220, 160}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<int, kChannels> values_{};
};

}  // namespace fk
