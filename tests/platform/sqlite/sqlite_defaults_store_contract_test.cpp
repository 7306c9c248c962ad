#include "model/defaults_store_contract.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "test_folder.h"

namespace noeda {
namespace {

struct SqliteFactory {
  testing::TestFolder folder;
  std::unique_ptr<DefaultsStore> make() {
    auto store = std::make_unique<SqliteDefaultsStore>(folder.databaseFile());
    EXPECT_TRUE(store->isPersistent());
    return store;
  }
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, DefaultsStoreContract, SqliteFactory);
}  // namespace contract

}  // namespace noeda
