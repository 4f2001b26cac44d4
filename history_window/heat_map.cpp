#include "heat_map.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "store.h"

namespace fuwa::history {

namespace {
constexpr int kMargin = 4;  // around the keys, in keyboard units
}

HeatMap::HeatMap(int layout, QWidget* parent)
    : QWidget(parent), layout_(layout), places_(KeyboardKeys(layout)), extent_(KeyboardSize(layout)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
}

void HeatMap::setKeys(std::vector<ItemSum> keys) {
    keys_ = std::move(keys);
    update();
}

const ItemSum* HeatMap::totalsOf(char key) const {
    for (const ItemSum& k : keys_)
        if (k.key() == key) return &k;
    return nullptr;
}

QColor HeatMap::neutralColour() { return QColor(0xd8, 0xd8, 0xd8); }

QColor HeatMap::heatColour(double heat) {
    // Pale green for the quickest keys through yellow to red for the slowest.
    const double h = std::clamp(heat, 0.0, 1.0);
    return QColor(QColor::fromHsvF(float((1.0 - h) * 120.0 / 360.0), float(0.35 + 0.55 * h), 1.0f).rgb());
}

QColor HeatMap::colourOf(char key) const {
    const ItemSum* t = totalsOf(key);
    if (t == nullptr) return neutralColour();
    const std::optional<double> heat = Heat(*t, keys_);
    return heat ? heatColour(*heat) : neutralColour();
}

QString HeatMap::toolTipOf(char key) const {
    const ItemSum* t = totalsOf(key);
    if (t == nullptr) return {};
    QString text = QStringLiteral("「%1」\n").arg(QChar(key));
    if (t->hits) text += QStringLiteral("平均 %1 ミリ秒（%2 回）\n").arg(qRound(t->averageMs())).arg(t->hits);
    text += QStringLiteral("ミス率 %1％").arg(t->missRate() * 100.0, 0, 'f', 1);
    if (t->mostWrongCount)
        text += QStringLiteral("\nよく間違えて打つキー「%1」（%2 回）")
                    .arg(QString::fromStdString(KeyName(t->mostWrong, "その他")))
                    .arg(t->mostWrongCount);
    return text;
}

double HeatMap::scale() const {
    const double w = extent_.width + 2 * kMargin, h = extent_.height + 2 * kMargin;
    return std::min(width() / w, height() / h);
}

QRectF HeatMap::frameRect(const KeyPlace& k) const {
    const double s = scale();
    // Centred in the widget, whatever its shape.
    const double ox = (width() - (extent_.width + 2 * kMargin) * s) / 2 + kMargin * s;
    const double oy = (height() - (extent_.height + 2 * kMargin) * s) / 2 + kMargin * s;
    return {ox + k.left * s, oy + k.top * s, k.size * s, k.size * s};
}

QList<QRect> HeatMap::keyRects(char key) const {
    QList<QRect> rects;
    for (const KeyPlace& k : places_)
        if (k.key == key) rects.append(frameRect(k).toRect());
    return rects;
}

QSize HeatMap::sizeHint() const { return {extent_.width + 2 * kMargin, extent_.height + 2 * kMargin}; }

QSize HeatMap::minimumSizeHint() const {
    // Keys of a finger's width at least; the captions scale with them.
    const QSize full = sizeHint();
    return {full.width() * 2 / 5, full.height() * 2 / 5};
}

int HeatMap::heightForWidth(int width) const {
    const QSize full = sizeHint();
    return width * full.height() / full.width();
}

void HeatMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = scale();
    QFont font = this->font();
    font.setPixelSize(std::max(6, int(20 * s)));
    p.setFont(font);
    for (const KeyPlace& k : places_) {
        const QRectF r = frameRect(k);
        p.setPen(QPen(k.home ? QColor(Qt::darkBlue) : palette().color(QPalette::WindowText),
                      k.home ? 2.5 * s : 1.0));
        p.setBrush(colourOf(k.key));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4 * s, 4 * s);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, QString::fromUtf8(k.caption.data(), qsizetype(k.caption.size())));
    }
}

bool HeatMap::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        for (const KeyPlace& k : places_) {
            if (!frameRect(k).contains(help->pos())) continue;
            const QString tip = toolTipOf(k.key);
            QToolTip::showText(
                help->globalPos(),
                tip.isEmpty() ? QStringLiteral("「%1」\nまだ出題されていません").arg(QChar(k.key)) : tip,
                this);
            return true;
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

}  // namespace fuwa::history
