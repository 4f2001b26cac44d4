// One keyboard, each key coloured by its average reaction time over the
// drills given; the tooltip tells its miss rate and the key most often typed
// instead. The keys come from the guide's tables.
#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

#include "key_layout.h"
#include "summary.h"

namespace fuwa::history {

class HeatMap : public QWidget {
    Q_OBJECT
public:
    explicit HeatMap(int layout, QWidget* parent = nullptr);

    void setKeys(std::vector<ItemSum> keys);

    int layout() const { return layout_; }
    // The colour a key's square is painted; neutral for a key never asked.
    // (Both Japanese backslash keys share the backslash's colour.)
    QColor colourOf(char key) const;
    // The tooltip of a key; empty for a key never asked.
    QString toolTipOf(char key) const;
    // The squares of the keys that type a character, in widget coordinates.
    QList<QRect> keyRects(char key) const;

    static QColor neutralColour();
    // 0 is the fastest key, 1 the slowest.
    static QColor heatColour(double heat);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    const ItemSum* totalsOf(char key) const;
    QRectF frameRect(const KeyPlace& k) const;
    double scale() const;

    int layout_;
    std::vector<KeyPlace> places_;
    KeyboardExtent extent_;
    std::vector<ItemSum> keys_;
};

}  // namespace fuwa::history
