#pragma once

#include "WeakRef.h"

#include <QUrl>

class WebView;

class WebViewDelegate : public Referable
{
public:
    enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

    // Asked before each load of the main frame; refusing drops that navigation.
    virtual bool webViewShouldStartLoad(WebView *webView, const QUrl &url, NavigationType type)
    {
        Q_UNUSED(webView);
        Q_UNUSED(url);
        Q_UNUSED(type);
        return true;
    }
    virtual void webViewDidFinishLoad(WebView *webView) { Q_UNUSED(webView); }
    virtual void webViewDidFailLoad(WebView *webView) { Q_UNUSED(webView); }
};
