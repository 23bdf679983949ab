#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class Button;
class Page;
class TextView;
class View;

// A page's comment composer built anew at each opening through the page's chrome builder: the
// one before goes, submit and cancel run the page's own actions, and the text gets the focus.
class CommentComposer
{
public:
    // False without a chrome builder on the page's stack.
    bool openNew(Page *page, std::function<void(Button *)> submit, std::function<void(Button *)> cancel);
    // Hides the composer and takes the keyboard away from its text.
    void close();
    QString text() const;

    QPointer<View> view;
    QPointer<TextView> textView;
};
