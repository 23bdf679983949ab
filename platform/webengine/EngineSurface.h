#pragma once

#include "WebEngineSurface.h"

class QWebEngineView;

// A web page of the engine: its view, with the phone's finger handling and no scroll bars.
class EngineSurface : public WebEngineSurface
{
public:
    EngineSurface(WebEngineClient *client, QWidget *parent);
    ~EngineSurface() override;

    QWidget *widget() const override;
    void load(const QUrl &url) override;
    void reload() override;
    bool canGoBack() const override;
    void goBack() override;
    QUrl url() const override;
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override;
    double zoomFactor() const override;
    void setZoomFactor(double factor) override;

private:
    QWebEngineView *m_view;
};
