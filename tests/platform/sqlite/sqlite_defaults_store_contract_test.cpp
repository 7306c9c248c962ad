#include "database_file.h"
#include "model/defaults_store_contract.h"
#include "platform/sqlite/sqlite_defaults_store.h"

namespace noeda {
namespace {

struct SqliteFactory {
  test::TemporaryFolder folder;
  std::unique_ptr<DefaultsStore> make() {
    auto store = std::make_unique<SqliteDefaultsStore>(test::databaseFileIn(folder));
    EXPECT_TRUE(store->isPersistent());
    return store;
  }
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, DefaultsStoreContract, SqliteFactory);
}  // namespace contract

}  // namespace noeda
