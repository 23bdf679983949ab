/*
 * Drives the portal's record and list parsers with fuzzed answers. The first input byte picks a
 * row of a table that pairs each parser's name and fixture folder with a reader function. The rest
 * of the input is decoded as the HTTP client decodes a 200 answer, and the resulting JSON object,
 * if there is one, goes to the chosen reader. Record readers call whichever of ParseJsonForOne and
 * ParseJson the type has, each on a fresh object; list readers call ParseJson on a fresh list. The
 * seed maker reads the same table through portalRecordParsers, so that each fixture is filed under
 * the selector byte of every parser that reads its folder.
 */
#include "FuzzEntries.h"

#include "HttpClient.h"

#include "Activity.h"
#include "ActivityCollections.h"
#include "ActivityUser.h"
#include "ActivityUserCollections.h"
#include "Channel.h"
#include "ChannelCollections.h"
#include "ClientApp.h"
#include "ClientColumn.h"
#include "ClientColumnCollections.h"
#include "Comment.h"
#include "CommentCollections.h"
#include "DocumentNews.h"
#include "DocumentNewsCollections.h"
#include "Forum.h"
#include "ForumCollections.h"
#include "ForumPost.h"
#include "ForumPostCollections.h"
#include "ForumTopic.h"
#include "ForumTopicCollections.h"
#include "Newspaper.h"
#include "NewspaperArticle.h"
#include "NewspaperArticleCollections.h"
#include "NewspaperArticlePic.h"
#include "NewspaperArticlePicCollections.h"
#include "NewspaperCollections.h"
#include "NewspaperPage.h"
#include "NewspaperPageCollections.h"
#include "PicSlider.h"
#include "PicSliderCollections.h"
#include "Product.h"
#include "ProductCollections.h"
#include "ProductPic.h"
#include "ProductPicCollections.h"
#include "ProductPrice.h"
#include "ProductPriceCollections.h"
#include "SearchResult.h"
#include "SearchResultCollections.h"
#include "UserCar.h"
#include "UserCarCollections.h"
#include "UserCollections.h"
#include "UserFavorite.h"
#include "UserFavoriteCollections.h"
#include "UserInfo.h"
#include "UserOrder.h"
#include "UserOrderCollections.h"
#include "UserOrderNewspaper.h"
#include "UserOrderNewspaperCollections.h"
#include "UserOrderProduct.h"
#include "UserOrderProductCollections.h"
#include "UserOrderSend.h"
#include "UserOrderSendCollections.h"
#include "UserReceiveInfo.h"
#include "UserReceiveInfoCollections.h"

#include <QByteArray>

namespace {

// A record reads a whole answer (where it can) and an answer's object as its own.
template <class R>
void readRecord(const QJsonObject &answer)
{
    // The requires-expression is checked at compile time, so a type without ParseJsonForOne skips
    // this block instead of failing to build; a type with both methods runs both blocks.
    if constexpr (requires(R r) { r.ParseJsonForOne(answer); }) {
        R one;
        one.ParseJsonForOne(answer);
    }
    if constexpr (requires(R r) { r.ParseJson(answer); }) {
        // This is a separate object from the one above, so ParseJson starts from a
        // default-constructed record, not from one that ParseJsonForOne has already filled.
        R record;
        record.ParseJson(answer);
    }
}

// Every list type in the table must have ParseJson, because this template calls it unconditionally
// and would not compile otherwise.
template <class L>
void readList(const QJsonObject &answer)
{
    L list;
    list.ParseJson(answer);
}

// Row order is part of the seed format: a row's index is the selector byte modulo the 53 rows, and
// the seed maker writes that index as a seed's first byte. Reordering or inserting rows therefore
// changes which parser existing seeds and regression inputs reach. Several rows share a fixture
// folder; for example, UserInfo and UserCollections both read "user".
const PortalRecordParser kParsers[] = {
    {"ClientApp", "client_app", readRecord<ClientApp>},
    {"UserInfo", "user", readRecord<UserInfo>},
    {"UserCollections", "user", readList<UserCollections>},
    {"UserFavorite", "user_favorite", readRecord<UserFavorite>},
    {"UserFavoriteCollections", "user_favorite", readList<UserFavoriteCollections>},
    {"Channel", "channel", readRecord<Channel>},
    {"ChannelCollections", "channel", readList<ChannelCollections>},
    {"Comment", "comment", readRecord<Comment>},
    {"CommentCollections", "comment", readList<CommentCollections>},
    {"DocumentNews", "document_news", readRecord<DocumentNews>},
    {"DocumentNewsCollections", "document_news", readList<DocumentNewsCollections>},
    {"PicSlider", "pic_slider", readRecord<PicSlider>},
    {"PicSliderCollections", "pic_slider", readList<PicSliderCollections>},
    {"SearchResult", "search", readRecord<SearchResult>},
    {"SearchResultCollections", "search", readList<SearchResultCollections>},
    {"ClientColumn", "client_column", readRecord<ClientColumn>},
    {"ClientColumnCollections", "client_column", readList<ClientColumnCollections>},
    {"Newspaper", "newspaper", readRecord<Newspaper>},
    {"NewspaperCollections", "newspaper", readList<NewspaperCollections>},
    {"NewspaperPage", "newspaper_page", readRecord<NewspaperPage>},
    {"NewspaperPageCollections", "newspaper_page", readList<NewspaperPageCollections>},
    {"NewspaperArticle", "newspaper_article", readRecord<NewspaperArticle>},
    {"NewspaperArticleCollections", "newspaper_article", readList<NewspaperArticleCollections>},
    {"NewspaperArticlePic", "newspaper_article_pic", readRecord<NewspaperArticlePic>},
    {"NewspaperArticlePicCollections", "newspaper_article_pic", readList<NewspaperArticlePicCollections>},
    {"Forum", "forum", readRecord<Forum>},
    {"ForumCollections", "forum", readList<ForumCollections>},
    {"ForumTopic", "forum_topic", readRecord<ForumTopic>},
    {"ForumTopicCollections", "forum_topic", readList<ForumTopicCollections>},
    {"ForumPost", "forum_post", readRecord<ForumPost>},
    {"ForumPostCollections", "forum_post", readList<ForumPostCollections>},
    {"Activity", "activity", readRecord<Activity>},
    {"ActivityCollections", "activity", readList<ActivityCollections>},
    {"ActivityUser", "activity_user", readRecord<ActivityUser>},
    {"ActivityUserCollections", "activity_user", readList<ActivityUserCollections>},
    {"Product", "product", readRecord<Product>},
    {"ProductCollections", "product", readList<ProductCollections>},
    {"ProductPic", "product_pic", readRecord<ProductPic>},
    {"ProductPicCollections", "product_pic", readList<ProductPicCollections>},
    {"ProductPrice", "product_price", readRecord<ProductPrice>},
    {"ProductPriceCollections", "product_price", readList<ProductPriceCollections>},
    {"UserCar", "user_car", readRecord<UserCar>},
    {"UserCarCollections", "user_car", readList<UserCarCollections>},
    {"UserOrder", "user_order", readRecord<UserOrder>},
    {"UserOrderCollections", "user_order", readList<UserOrderCollections>},
    {"UserOrderNewspaper", "user_order_newspaper", readRecord<UserOrderNewspaper>},
    {"UserOrderNewspaperCollections", "user_order_newspaper", readList<UserOrderNewspaperCollections>},
    {"UserOrderProduct", "user_order_product", readRecord<UserOrderProduct>},
    {"UserOrderProductCollections", "user_order_product", readList<UserOrderProductCollections>},
    {"UserOrderSend", "user_order_send", readRecord<UserOrderSend>},
    {"UserOrderSendCollections", "user_order_send", readList<UserOrderSendCollections>},
    {"UserReceiveInfo", "user_receive_info", readRecord<UserReceiveInfo>},
    {"UserReceiveInfoCollections", "user_receive_info", readList<UserReceiveInfoCollections>},
};

} // namespace

// Exposes the same table, in the same order, so that other code can map selector bytes to parsers
// and fixture folders.
std::span<const PortalRecordParser> portalRecordParsers()
{
    return kParsers;
}

int fuzzPortalRecords(const std::uint8_t *data, std::size_t size)
{
    // An empty input has no selector byte, so returning early keeps data[0] from being read and
    // size - 1 from wrapping.
    if (size == 0)
        return 0;
    // For example, byte 60 gives 60 % 53 = 7, which is Comment. Since 256 = 4·53 + 44, rows 0 to
    // 43 are each reached by five byte values and rows 44 to 52 by four.
    const PortalRecordParser &parser = kParsers[data[0] % std::size(kParsers)];
    // The body leaves out the selector byte and is a copy of the input; a one-byte input gives an
    // empty body.
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto answer = HttpClient::decodeAnswer(200, "text/html; charset=utf-8", body, nullptr);
    // If the body does not decode to an answer, no parser runs.
    if (answer)
        parser.parse(*answer);
    return 0;
}
