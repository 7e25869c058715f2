#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/ActionExpConfigObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ActionExpObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/AnalyticEvent.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/BaseWotdObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CoinTransactionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CrosswordWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DailyGoalXpObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/HangmanWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/IdentityUser.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/NetworkLogObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizIntObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionIntObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SparkObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StopSayingStepObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StopSayingWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/TodayCardObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDayQuizObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay_Old.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordTwixObject.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

const objectstore::Schema& sharedSchema() {
    static const objectstore::Schema schema = objectstore::schemaOf<
        // Learning content
        WordOfTheDay, WordOfTheDay_Old, BaseWotdObject, WordObject, DefinitionObject, DiscoveryWordObject,
        TodayCardObject, WordInCollectionObject, CollectionObject, WordOfTheDayQuizObject, StreakObject,
        ProgressStreakObject, SparkObject, DailyGoalXpObject,
        // Games, account and telemetry
        QuizObject, QuizIntObject, QuizQuestionObject, QuizQuestionIntObject, CrosswordWordObject,
        HangmanWordObject, WordTwixObject, StopSayingWordObject, StopSayingStepObject, CoinTransactionObject,
        ActionExpObject, ActionExpConfigObject, AnalyticEvent, IdentityUser, NetworkLogObject>();
    return schema;
}

}  // namespace wotd
