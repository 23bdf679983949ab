#pragma once

#include "SharingKit.h"

#include <QString>

#include <optional>

class Button;
class QWidget;
class View;

// The share strip under an article: three buttons that each share the article straight to its
// target (a weibo, a chat, the moments). The page says what goes.
class DirectShares
{
public:
    // The strip of the three targets at (0, y, W, 0.35 x W) in `parent`, wired to the buttons below.
    View *shareStrip(QWidget *parent, double y);

    void btnClickOfbtnWeibo(Button *sender);
    void btnClickOfbtnWx1(Button *sender);
    void btnClickOfbtnWx2(Button *sender);

protected:
    ~DirectShares() = default;
    // What a share carries; nothing while the article has not come.
    virtual std::optional<SharingKit::Content> directShareContent() const = 0;

private:
    void shareDirectly(int target, const QString &title);
};
