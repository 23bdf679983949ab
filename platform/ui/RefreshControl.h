#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QVariantAnimation;
class ScrollView;

// The pull-down control above a table's first row: pulled past its height and released, or
// started by code, it shows itself refreshing (a spinner and a text) and runs its action once;
// it stays until endRefreshing.
class RefreshHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr double Height = 60;

    RefreshHeader(ScrollView *scrollView, std::function<void()> action);

    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return m_refreshing; }
    // How often the action has run (tests read it).
    int actionCount() const { return m_actionCount; }
    // The text shown now: idle, pulled far enough, or refreshing.
    QString stateText() const;

    // Called by the owning scroll view as the content moves and when the finger lifts.
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_action;
    bool m_refreshing = false;
    bool m_pulledFarEnough = false;
    int m_actionCount = 0;
    int m_spin = 0;
    QPointer<QVariantAnimation> m_spinner;
};

// The pull-up control below a table's last row: pulled up past its height and released, or
// started by code, it runs its action once and shows itself loading until endRefreshing.
class RefreshFooter : public QWidget
{
    Q_OBJECT
public:
    static constexpr double Height = 44;

    RefreshFooter(ScrollView *scrollView, std::function<void()> action);

    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return m_refreshing; }
    int actionCount() const { return m_actionCount; }
    QString stateText() const;

    void scrollViewDidScroll();
    void scrollViewDidEndDragging();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_action;
    bool m_refreshing = false;
    bool m_pulledFarEnough = false;
    int m_actionCount = 0;
    int m_spin = 0;
    QPointer<QVariantAnimation> m_spinner;

    // The resting offset of the content's end: where the footer starts to show.
    double bottomEdge() const;
};
