// The forum's loaders (boards, topics, posts) and the activities' loaders (activities and
// sign-ups) against answers a portal should never send.
#include "ActivityData.h"
#include "ActivityUserData.h"
#include "ForumData.h"
#include "ForumPostData.h"
#include "ForumTopicData.h"
#include "MalformedAnswerRun.h"
#include "PortalStub.h"

#include <QTest>

namespace {
using Cache = LoaderOperation::Cache;

// Registers every forum and activity loader method with the malformed-answer test. Small factories
// build the sample board, topic and activity, each call returning a new object whose ids match the
// ids embedded in the fixture names; for example, board() gives ForumId 11 for
// "list_of_forum@forum_id=11.json". operations() then creates one OperationsOf<T> per loader
// class, bound to the shared list, a class name, a mod and a cache folder. Each add() call appends
// one LoaderOperation whose closure calls the given method with the test inputs. The test class
// passes the finished list to MalformedAnswerTest.
ForumPtr board()
{
    auto forum = std::make_shared<Forum>();
    forum->ForumId = 11;
    return forum;
}

// ForumId 11 repeats board()'s id so the topic sits in that board, and id 3001 matches
// "list_of_forum_topic@forum_topic_id=3001.json".
ForumTopicPtr topic()
{
    auto t = std::make_shared<ForumTopic>();
    t->ForumTopicId = 3001;
    t->ForumId = 11;
    t->ForumTopicTitle = QStringLiteral("周末去哪儿");
    return t;
}

// Id 3 matches the activity fixtures "get_one@activity_id=3.json" and "create@activity_id=3.json".
ActivityPtr activity()
{
    auto a = std::make_shared<Activity>();
    a->ActivityId = 3;
    return a;
}

QList<LoaderOperation> operations()
{
    QList<LoaderOperation> ops;

    // Binds the shared list, the class name, the mod "forum" and ForumData's cache folder for the
    // add() calls made on it.
    OperationsOf<ForumData> forums{ops, "ForumData", "forum", ForumData::CacheFolder};
    forums.add("GetListByRank", "list_by_rank", "forum/list_by_rank.json", Cache::Read, "ReturnForumCollectionsByRank",
               [](ForumData &l, const LoaderInputs &in, bool c) { l.GetListByRank(in.site, 1, c); });

    OperationsOf<ForumTopicData> topics{ops, "ForumTopicData", "forum_topic", ForumTopicData::CacheFolder};
    topics.add("GetListOfForum", "list_of_forum", "forum_topic/list_of_forum@forum_id=11.json", Cache::Read,
               "ReturnForumTopicCollectionsOfForum",
               [](ForumTopicData &l, const LoaderInputs &in, bool c) { l.GetListOfForum(in.site, board(), 1, 20, c); });
    topics.add("GetListOfUser", "list_of_user", "forum_topic/list_of_user.json", Cache::Read,
               "ReturnForumTopicCollectionsOfUser",
               [](ForumTopicData &l, const LoaderInputs &in, bool c) { l.GetListOfUser(in.site, in.user, 1, 20, c); });
    // Write entries ignore the run's cache flag. The topic is created in board(), with an empty
    // QByteArray as the last argument.
    topics.add("Create", "create", "forum_topic/create.json", Cache::Write, "ReturnForumTopicCreate",
               [](ForumTopicData &l, const LoaderInputs &in, bool) {
                   l.Create(in.site, in.user, board(), topic(), QByteArray());
               });

    OperationsOf<ForumPostData> posts{ops, "ForumPostData", "forum_post", ForumPostData::CacheFolder};
    posts.add("GetListOfForumTopic", "list_of_forum_topic", "forum_post/list_of_forum_topic@forum_topic_id=3001.json",
              Cache::Read, "ReturnForumPostCollectionsOfForumTopic",
              [](ForumPostData &l, const LoaderInputs &in, bool c) { l.GetListOfForumTopic(in.site, topic(), 1, 20, c); });
    posts.add("GetListOfUser", "list_of_user", "forum_post/list_of_user.json", Cache::Read,
              "ReturnForumTopicCollectionsOfUser",
              [](ForumPostData &l, const LoaderInputs &in, bool c) { l.GetListOfUser(in.site, in.user, 1, 20, c); });
    // Sets the new post's content and passes a single four-byte attachment. The explicit size
    // makes QByteArray take exactly those bytes instead of measuring the literal up to its
    // terminator.
    posts.add("Create", "create", "forum_post/create.json", Cache::Write, "ReturnForumPostCreate",
              [](ForumPostData &l, const LoaderInputs &in, bool) {
                  auto post = std::make_shared<ForumPost>();
                  post->ForumPostContent = QStringLiteral("同去");
                  l.Create(in.site, in.user, topic(), post, {QByteArray("\xff\xd8\xff\xd9", 4)});
              });

    OperationsOf<ActivityData> activities{ops, "ActivityData", "activity", ActivityData::CacheFolder};
    activities.add("GetListOfChannel", "list_of_channel", "activity/list_of_channel@channel_id=100034.json",
                   Cache::Read, "ReturnActivityCollectionsOfChannel",
                   [](ActivityData &l, const LoaderInputs &in, bool c) {
                       // The channel carries only id 100034, the id named in the fixture.
                       auto channel = std::make_shared<Channel>();
                       channel->ChannelId = 100034;
                       l.GetListOfChannel(in.site, channel, 1, 20, c);
                   });
    activities.add("GetListOfUser", "list_of_user", "activity/list_of_user.json", Cache::Read,
                   "ReturnActivityListOfUser",
                   [](ActivityData &l, const LoaderInputs &in, bool c) { l.GetListOfUser(in.site, in.user, 1, 20, c); });
    // GetOne takes the activity id directly rather than an Activity object.
    activities.add("GetOne", "get_one", "activity/get_one@activity_id=3.json", Cache::Read, "ReturnActivityOfGetOne",
                   [](ActivityData &l, const LoaderInputs &in, bool c) { l.GetOne(in.site, 3, c); });
    activities.add("Create", "create", "activity_user/create.json", Cache::Write, "ReturnActivityCreateResult",
                   [](ActivityData &l, const LoaderInputs &in, bool) { l.Create(in.site, in.user, activity()); });
    activities.add("Delete", "delete", "activity_user/delete.json", Cache::Write, "ReturnActivityDeleteResult",
                   [](ActivityData &l, const LoaderInputs &in, bool) { l.Delete(in.site, in.user, activity()); });

    OperationsOf<ActivityUserData> signUps{ops, "ActivityUserData", "activity_user", ActivityData::CacheFolder};
    // This add() passes an extra last argument, "activity", which is the same folder as its
    // fixture "activity/list.json", whereas the list's mod is "activity_user".
    signUps.add("GetListOfActivity", "list", "activity/list.json", Cache::Read, "ReturnActivityUserCollections",
                [](ActivityUserData &l, const LoaderInputs &in, bool c) {
                    l.GetListOfActivity(in.site, activity(), 1, 20, c);
                }, "activity");
    // Signing up uses activity(), so id 3 matches the fixture "create@activity_id=3.json".
    signUps.add("Create", "create", "activity_user/create@activity_id=3.json", Cache::Write,
                "ReturnActivityUserCreateResult",
                [](ActivityUserData &l, const LoaderInputs &in, bool) { l.Create(in.site, in.user, activity()); });
    signUps.add("Delete", "delete", "activity_user/delete.json", Cache::Write, "ReturnActivityUserDeleteResult",
                [](ActivityUserData &l, const LoaderInputs &in, bool) { l.Delete(in.site, in.user, activity()); });
    return ops;
}
}

class TestMalformedForumActivity : public MalformedAnswerTest
{
    Q_OBJECT

public:
    // Each test object receives the list as built by operations().
    TestMalformedForumActivity() : MalformedAnswerTest(operations()) {}
};

QTEST_MAIN(TestMalformedForumActivity)
#include "tst_malformedforumactivity.moc"
