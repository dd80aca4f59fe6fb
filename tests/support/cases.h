#pragma once
// What every table of cases shares: a case names itself by its Name or Shows field,
// and that name is what a failure prints (PrintTo) and what the parameterised test is
// called (NameOfCase, the generator for INSTANTIATE_TEST_SUITE_P).

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testcases {

template <typename T>
concept TNamedCase = requires(const T& c) { std::string(c.Name); } || requires(const T& c) { std::string(c.Shows); };

template <TNamedCase T>
std::string CaseName(const T& c)
{
    if constexpr (requires { std::string(c.Name); })
        return std::string(c.Name);
    else
        return std::string(c.Shows);
}

inline constexpr auto NameOfCase = [](const auto& info) { return CaseName(info.param); };

} // namespace testcases

// The tables stand in each test file's unnamed namespace, where GoogleTest looks for
// their PrintTo; this one is found there.
namespace {

template <testcases::TNamedCase T>
void PrintTo(const T& c, std::ostream* os)
{
    *os << testcases::CaseName(c);
}

} // namespace
