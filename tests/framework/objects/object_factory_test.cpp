/*
 * Checks which type codes the object factory builds, what the flag for leaving out parts changes,
 * and how registering a creator hands back the one before it, which lets a test put the registry
 * back as it was.
 */
#include "framework/objects/object_factory.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_objects.h"

namespace {

TEST(ObjectFactory, BuildsNothingForCodesWithoutAConcreteClass) {
    TTestClassesRegistered classes;
    // 65536 + 15 has 15 in its low 16 bits, so a factory that cut the code to 16 bits would
    // wrongly build a head.
    for (uint32_t code : {0u, 1u, 7u, 9u, 13u, 28u, 47u, 65535u, 65536u + 15u}) {
        EXPECT_EQ(CreateDataObject(code, false), nullptr) << code;
        EXPECT_EQ(CreateDataObject(code, true), nullptr) << code;
    }
    // A concrete code that no class has registered.
    EXPECT_EQ(CreateDataObject(ObjectType::kRemittanceForm, false), nullptr);
}

TEST(ObjectFactory, BuildsTheRegisteredClassWithOrWithoutParts) {
    TTestClassesRegistered classes;
    const std::unique_ptr<TBasicDataObject> full = CreateDataObject(15, false);
    ASSERT_NE(dynamic_cast<TTestHead*>(full.get()), nullptr);
    EXPECT_EQ(full->TypeId, 15);
    EXPECT_EQ(full->GetChildCount(), 3);
    EXPECT_EQ(full->GetParent(), nullptr);
    EXPECT_EQ(full->LinkColumn, 0);
    EXPECT_EQ(full->Id, 0u);

    const std::unique_ptr<TBasicDataObject> shallow = CreateDataObject(15, true);
    ASSERT_NE(dynamic_cast<TTestHead*>(shallow.get()), nullptr);
    EXPECT_EQ(shallow->GetChildCount(), 0);

    // A class without parts ignores the flag.
    EXPECT_EQ(CreateDataObject(ObjectType::kPaymentTerms, true)->TypeId, 10);
}

TEST(ObjectFactory, RegistrationReturnsThePreviousCreatorAndRefusesOtherCodes) {
    // No TTestClassesRegistered is made here: the code must be free at the start for the returned
    // creator to be empty.
    const TDataObjectCreator none = RegisterDataObjectClass(
        ObjectType::kPaymentTerms, [](bool) { return std::make_unique<TTestTerms>(); });
    EXPECT_FALSE(none);
    // Registering an empty creator takes the class away again, so the create call below gives
    // null.
    const TDataObjectCreator mine = RegisterDataObjectClass(ObjectType::kPaymentTerms, none);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine(false)->TypeId, 10);
    EXPECT_EQ(CreateDataObject(ObjectType::kPaymentTerms, false), nullptr);

    for (uint32_t code : {0u, 1u, 7u, 28u, 47u})
        EXPECT_THROW(RegisterDataObjectClass(code, mine), std::invalid_argument) << code;
}

}  // namespace
