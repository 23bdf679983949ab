/*
 * Builds the search page. viewDidLoad reads the site, sets up the title bar with a back action,
 * then makes the field and after it the submit button, which is placed 20 below the field. One
 * event filter on the page, the field and the button handles two things: it turns the clear button
 * on while the field has focus, and a release anywhere else ends editing. Submitting stores the
 * words on the application delegate before pushing a new result page.
 */
#include "SearchInputGen.h"

#include "AlertMessage.h"
#include "AppDelegate.h"
#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Screen.h"
#include "SearchResultListGen.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

SearchInputGen::SearchInputGen(QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("SearchInputGen"));
}

void SearchInputGen::viewDidLoad()
{
    site = Site::fromConfig();
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    BaseGen::GenTitleBar(this, QStringLiteral("搜索"), [this](Button *sender) { btnClickOfbuttonOfBack(sender); });
    initTextView();
    initButton();
}

void SearchInputGen::initTextView()
{
    // The guard stops repeat calls from making a second field. The QPointer turns null if the
    // field is destroyed, so a later call would build a new one.
    if (textSearchKey)
        return;
    // For example, a title bar 64 high puts the field's top at 104 under isSystem7 and at 84
    // otherwise. The field is 40 high and spans the screen less 10 on each side.
    const double top = Screen::titleBarHeight() + (Screen::isSystem7() ? 40 : 20);
    textSearchKey = new QLineEdit(this);
    textSearchKey->setObjectName(QStringLiteral("textSearchKey"));
    setFrame(textSearchKey, QRectF(10, top, Screen::width() - 20, 40));
    textSearchKey->setFont(Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 19));
    textSearchKey->setPlaceholderText(QStringLiteral(" 输入查询关键字"));
    textSearchKey->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The phone's rounded-rect field: white, a hairline grey edge, round corners.
    textSearchKey->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: #666666;"
                                                " border: 1px solid #C8C8C8; border-radius: 5px;"
                                                " padding: 0 4px; }"));
    // The clear button shows only while the field is being edited.
    textSearchKey->installEventFilter(this);
    textSearchKey->show();

    // A tap on the page ends editing; the tapped control still gets its tap.
    installEventFilter(this);
}

void SearchInputGen::initButton()
{
    if (btnSubmit)
        return;
    // If initButton runs before the field exists, it works from an empty rectangle and puts the
    // button 20 from the top.
    const QRectF field = textSearchKey ? frameOf(textSearchKey) : QRectF();
    btnSubmit = new Button(this);
    btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    // For example, a field at top 84 that is 40 high has its bottom at 124, so the button starts
    // at 144.
    setFrame(btnSubmit, QRectF(10, field.bottom() + 20, Screen::width() - 20, 40));
    btnSubmit->setBackgroundColor(Format::GetColorWithHex(0x598ED2));
    btnSubmit->setCornerRadius(5);
    btnSubmit->setTitle(QStringLiteral("提交"));
    btnSubmit->setTitleColor(Qt::white);
    btnSubmit->setFont(Fonts::named(QStringLiteral("Arial"), 19));
    btnSubmit->setAdjustsImageWhenHighlighted(false);
    btnSubmit->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfSubmit(sender); });
    // With the filter on the button, releasing it also ends editing. The submit action still runs
    // because the filter passes the event on.
    btnSubmit->installEventFilter(this);
    btnSubmit->show();
}

bool SearchInputGen::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events on the field only switch the clear button. A release inside the field is not
    // taken as a tap, so typing continues.
    if (watched == textSearchKey) {
        if (event->type() == QEvent::FocusIn)
            textSearchKey->setClearButtonEnabled(true);
        else if (event->type() == QEvent::FocusOut)
            textSearchKey->setClearButtonEnabled(false);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        viewTapped();
    }
    // The event goes on to the base filter instead of stopping here.
    return Page::eventFilter(watched, event);
}

void SearchInputGen::viewTapped()
{
    // Losing focus sends FocusOut to the field, which turns off its clear button through the
    // filter above.
    if (textSearchKey)
        textSearchKey->clearFocus();
}

void SearchInputGen::btnClickOfSubmit(Button *)
{
    // With no field the words are empty, and the alert is shown.
    const QString words = textSearchKey ? textSearchKey->text() : QString();
    // Blanks are words too: only an empty field is refused.
    if (words.isEmpty()) {
        AlertMessage::Show(QString(), QStringLiteral("请输入查询关键字"), QStringLiteral("关闭"));
        return;
    }
    // If there is no shared application delegate, the words are not stored, but the result page is
    // still pushed.
    if (AppDelegate *app = AppDelegate::shared())
        app->currentSearchKey = words;
    NavigationController *stack = navigationController();
    // With no navigation stack the words are stored, but no page opens.
    if (!stack)
        return;
    auto *page = new SearchResultListGen;
    stack->pushHidingBar(page, true);
}

void SearchInputGen::btnClickOfbuttonOfBack(Button *)
{
    // With no navigation stack, the back button does nothing.
    if (NavigationController *stack = navigationController())
        stack->popViewControllerAnimated(true);
}
