#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

class QToolButton;

namespace zet::mainwindow {

// A row of tabs that wraps onto further lines when the tabs do not fit the
// width (the numeric pages' tabs on several lines). The pages themselves
// live elsewhere: the bar only shows which one is current and reports clicks.
class WrappingTabBar : public QWidget {
    Q_OBJECT
public:
    explicit WrappingTabBar(QWidget* parent = nullptr);

    void clear();
    int addTab(const QString& text);
    int count() const { return int(tabs_.size()); }
    QString tabText(int index) const;
    void setTabIcon(int index, const QIcon& icon);
    QToolButton* tab(int index) const { return tabs_.at(std::size_t(index)); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    // The number of lines the tabs take at the current width.
    int lineCount() const { return lines_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tabClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool move);
    void relayout();

    std::vector<QToolButton*> tabs_;
    int current_ = -1;
    int lines_ = 0;
};

} // namespace zet::mainwindow
