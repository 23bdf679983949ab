#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;
class ScrollView;

// What the pull-down and pull-up controls share: pulled past their edge and released, or
// started by code, they show themselves refreshing (a spinner and a text), keep the content
// resting with the control in sight and run their action once; they stay until
// endRefreshing. Touches pass through to the scroll view beneath.
class RefreshControl : public QWidget
{
    Q_OBJECT
public:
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
    struct Texts
    {
        QString idle;
        QString pulled;
        QString refreshing;
    };
    RefreshControl(ScrollView *scrollView, std::function<void()> action, Texts texts);

    ScrollView *scrollView() const { return m_scrollView; }
    bool isPulledFarEnough() const { return m_pulledFarEnough; }

    // The edge's own rules: where the control sits, whether the content is pulled past the
    // threshold, the room kept for the control while refreshing, and where the content rests.
    virtual void place() = 0;
    virtual bool isPastThreshold() const = 0;
    virtual void setRoom(double room) = 0;
    virtual double refreshingOffset() const = 0;
    // The resting offset once refreshing ends, when the content at `offset` lies beyond it;
    // else nothing.
    virtual std::optional<double> restingOffsetAfter(double offset) const = 0;

    void paintEvent(QPaintEvent *event) override;
    virtual bool showsArrow() const = 0;
    virtual double controlHeight() const = 0;

private:
    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_action;
    Texts m_texts;
    bool m_refreshing = false;
    bool m_pulledFarEnough = false;
    int m_actionCount = 0;
    int m_spin = 0;
    QPointer<QVariantAnimation> m_spinner;
    // The move to the refreshing offset that beginRefreshing started, while it may still be
    // under way: from where, to where.
    struct Move
    {
        double from;
        double to;
    };
    std::optional<Move> m_move;
};

// The pull-down control above a table's first row.
class RefreshHeader : public RefreshControl
{
    Q_OBJECT
public:
    static constexpr double Height = 60;

    RefreshHeader(ScrollView *scrollView, std::function<void()> action);

protected:
    void place() override;
    bool isPastThreshold() const override;
    void setRoom(double room) override;
    double refreshingOffset() const override { return -Height; }
    std::optional<double> restingOffsetAfter(double offset) const override;
    bool showsArrow() const override { return true; }
    double controlHeight() const override { return Height; }
};

// The pull-up control below a table's last row; it never loads more of an empty list.
class RefreshFooter : public RefreshControl
{
    Q_OBJECT
public:
    static constexpr double Height = 44;

    RefreshFooter(ScrollView *scrollView, std::function<void()> action);

protected:
    void place() override;
    bool isPastThreshold() const override;
    void setRoom(double room) override;
    double refreshingOffset() const override { return bottomEdge() + Height; }
    std::optional<double> restingOffsetAfter(double offset) const override;
    bool showsArrow() const override { return false; }
    double controlHeight() const override { return Height; }

private:
    // The resting offset of the content's end: where the footer starts to show.
    double bottomEdge() const;
};
