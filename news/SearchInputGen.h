#pragma once

#include "Page.h"
#include "Site.h"

#include <QPointer>

class Button;
class CustomNavigationController;
class QLineEdit;

// The search page: a field for the words and a submit button under the title bar "搜索".
// Submitting hands the words, as typed, to a new result page through the application
// delegate's currentSearchKey; the field keeps them until the page is popped. A tap anywhere
// on the page puts the keyboard away.
class SearchInputGen : public Page
{
    Q_OBJECT
public:
    explicit SearchInputGen(QWidget *parent = nullptr);

    SitePtr site;
    QPointer<QLineEdit> textSearchKey;
    QPointer<Button> btnSubmit;
    QPointer<CustomNavigationController> customNavigationController;

    void viewDidLoad() override;
    void initTextView();
    void initButton();
    void viewTapped();
    void btnClickOfSubmit(Button *sender);
    void btnClickOfbuttonOfBack(Button *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
