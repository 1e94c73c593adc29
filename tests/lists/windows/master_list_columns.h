#pragma once

// The columns (field ids) of the customer and product lists' queries that
// the list tests read.

#include <cstdint>

// Customer list.
inline constexpr uint32_t kCustomerId = 421;
inline constexpr uint32_t kCustomerName = 422;
inline constexpr uint32_t kCustomerAddress = 424;
inline constexpr uint32_t kCustomerIdDate = 435;
inline constexpr uint32_t kCustomerDiscount = 437;
// Product list.
inline constexpr uint32_t kProductId = 461;
inline constexpr uint32_t kProductName = 462;
inline constexpr uint32_t kProductNetPrice = 466;
inline constexpr uint32_t kProductGrossPrice = 467;
inline constexpr uint32_t kProductRate = 468;
