/*
 * Opens the comment form that a BaseGen builds for a page, attaches the caller's submit and cancel
 * actions to its buttons and keeps pointers to the form and its text box. close hides the form and
 * text reads the box; before openNew succeeds they do nothing or return an empty string.
 */
#include "CommentComposer.h"

#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "TextView.h"
#include "View.h"

bool CommentComposer::openNew(Page *page, std::function<void(Button *)> submit, std::function<void(Button *)> cancel)
{
    BaseGen *gen = CustomNavigationController::baseGenOf(page);
    // False when the page has no BaseGen, leaving any earlier form as it was.
    if (!gen)
        return false;
    // A form from an earlier open is hidden and deleted later before the new one is built.
    if (view) {
        view->hide();
        view->deleteLater();
    }
    gen->GenCommentCreate(page, page);
    view = gen->viewOfCommentCreate;
    textView = gen->tvCommentCreateContent;
    if (gen->btnCommentCreateSubmit)
        gen->btnCommentCreateSubmit->addAction(Button::Event::TouchUpInside, std::move(submit));
    if (gen->btnCommentCreateCancel)
        gen->btnCommentCreateCancel->addAction(Button::Event::TouchUpInside, std::move(cancel));
    if (view) {
        view->show();
        view->raise();
    }
    if (textView && !textView->hasFocus())
        textView->setFocus();
    return true;
}

void CommentComposer::close()
{
    if (view)
        view->hide();
    if (textView)
        textView->clearFocus();
}

QString CommentComposer::text() const
{
    return textView ? textView->toPlainText() : QString();
}
