#pragma once

#include <QWidget>

#include <functional>

namespace quorvane {

// A borderless box whose picture its owner draws (the toolbar's lines, the results graphic, the
// axis page's icons): the owner sets what a paint draws.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter &)>;
    explicit PaintBox(QWidget *parent = nullptr) : QWidget(parent) {}

    void setPainter(Painter painter)
    {
        m_painter = std::move(painter);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Painter m_painter;
};

} // namespace quorvane
