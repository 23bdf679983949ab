#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

// WeChat's client library: incoming addresses and web-page link messages to a chat (scene 0)
// or the timeline (scene 1). This stand-in records every message it is asked to send.
class WeChatLibrary
{
public:
    struct WebpageObject
    {
        QString webpageUrl;
    };
    struct MediaMessage
    {
        QString title;
        QString description;
        QImage thumbImage;
        bool hasThumb = false;
        WebpageObject mediaObject;
        QString mediaTagName;
        void setThumbImage(const QImage &image)
        {
            thumbImage = image;
            hasThumb = true;
        }
    };
    struct SendMessageRequest
    {
        bool bText = false;
        MediaMessage message;
        int scene = 0;
    };

    static void registerApp(const QString &appId);
    static QString registeredAppId();
    // Whether the address was one of WeChat's returns (its scheme is the registered id).
    static bool handleOpenUrl(const QUrl &url);
    static bool sendReq(const SendMessageRequest &request);
    static QList<SendMessageRequest> sentRequests();
    static void reset();
};
