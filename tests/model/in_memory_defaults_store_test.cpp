#include "model/in_memory_defaults_store.h"

#include "defaults_store_contract.h"

namespace noeda {
namespace {

struct InMemoryFactory {
  std::unique_ptr<DefaultsStore> make() { return std::make_unique<InMemoryDefaultsStore>(); }
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(InMemory, DefaultsStoreContract, InMemoryFactory);
}  // namespace contract

}  // namespace noeda
