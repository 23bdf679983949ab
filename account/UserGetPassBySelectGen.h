#pragma once

#include "ListPage.h"

#include <QPointer>

class Button;
class CustomNavigationController;

// The first page of password recovery: the ways to recover, of which there is one, by a code
// sent in a text message.
class UserGetPassBySelectGen : public ListPage
{
    Q_OBJECT
public:
    explicit UserGetPassBySelectGen(QWidget *parent = nullptr);

    QPointer<CustomNavigationController> customNavigationController;
    QPointer<Button> btnGetPassBySMS;

    void viewDidLoad() override;
    void btnClickOfGetPassBySMS(Button *sender);
};
