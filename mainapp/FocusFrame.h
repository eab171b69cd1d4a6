// A clear focus frame on whatever control of the program has the keyboard
// focus: two pixels in the palette's highlight colour along the control's
// edges, with a line of the base colour inside it, so that it stands out
// from a selected row that is highlighted too. The styles' own focus
// rectangles are one faint pixel.
#pragma once

#include <QFocusFrame>
#include <QPointer>

namespace mosaikon {

// The frame itself: a child of the focused control, above its contents,
// never taking the mouse. A QFocusFrame, so that assistive technology
// leaves it out of the control's children.
class CFocusFrame : public QFocusFrame {
    Q_OBJECT
public:
    static constexpr int WIDTH = 2;
    explicit CFocusFrame(QWidget* target);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RaiseLater();
    void WatchSibling(QObject* sibling);
};

// Moves the frame to the control that takes the focus; one for the program.
class CFocusFrameTracker : public QObject {
    Q_OBJECT
public:
    explicit CFocusFrameTracker(QObject* parent = nullptr);
    // The frame shown now, if any.
    CFocusFrame* Frame() const { return m_pFrame; }
    // Whether a control gets the frame when it has the focus.
    static bool Framed(const QWidget* widget);

private:
    void OnFocusChanged(QWidget* old, QWidget* now);

    QPointer<CFocusFrame> m_pFrame;
};

} // namespace mosaikon
