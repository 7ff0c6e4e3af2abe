#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace sy;

// Copies of a display object are recognised by an identity that every copy
// keeps and no other object shares, also after the original's address has
// been reused by a new object.
TEST(v2dIdentity, CopiesKeepTheIdentityOfTheirSource)
{
    const std::vector<std::function<std::unique_ptr<Tv2dObject>()>> makers = {
        [] { return std::make_unique<Tv2dLine>(0, 0.0, 0.0, 1.0, 1.0, true); },
        [] { return std::make_unique<Tv2dGrip>(3, 1.0, 2.0); },
        [] { return std::make_unique<Tv2dSnapPoint>(uint8_t(2), true, 1.0, 2.0); },
        [] { return std::make_unique<Tv2DPoint>(true, 1.0, 2.0); },
        [] { return std::make_unique<Tv2dCircle>(TgeoCircle2D(0, 0, 1), true); },
        []
        {
            TgeoPolygon2D polygon;
            polygon.AppendXY(0, 0);
            polygon.AppendXY(1, 0);
            polygon.AppendXY(1, 1);
            return std::make_unique<Tv2dPolyline>(polygon, true, true);
        },
        [] { return std::make_unique<Tv2dNewText>(true); },
    };
    std::set<uint64_t> seen;
    for (size_t i = 0; i < makers.size(); ++i)
    {
        std::unique_ptr<Tv2dObject> original = makers[i]();
        EXPECT_TRUE(seen.insert(original->Identity).second) << i;
        std::unique_ptr<Tv2dObject> copy = original->Clone();
        std::unique_ptr<Tv2dObject> copyOfCopy = copy->Clone();
        EXPECT_EQ(copy->Identity, original->Identity) << i;
        EXPECT_EQ(copyOfCopy->Identity, original->Identity) << i;
        const uint64_t id = original->Identity;
        original.reset();
        std::unique_ptr<Tv2dObject> other = makers[i]();
        EXPECT_NE(other->Identity, id) << i;
        seen.insert(other->Identity);
    }
}

// Objects made on several threads at once never share an identity, also
// when each thread makes more of them than it takes identities at a time.
TEST(v2dIdentity, ObjectsOfSeveralThreadsHaveTheirOwn)
{
    constexpr int kThreads = 4, kEach = 3000;
    std::vector<std::vector<uint64_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&ids, t]
            {
                for (int i = 0; i < kEach; ++i)
                    ids[size_t(t)].push_back(Tv2dLine(0, 0.0, 0.0, 1.0, 1.0, true).Identity);
            });
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint64_t> seen;
    for (const std::vector<uint64_t>& own : ids)
        for (uint64_t id : own)
            EXPECT_TRUE(seen.insert(id).second) << id;
    EXPECT_EQ(seen.size(), size_t(kThreads * kEach));
    // and none of them is the one of an object made here
    EXPECT_EQ(seen.count(Tv2dLine(0, 0.0, 0.0, 1.0, 1.0, true).Identity), 0u);
}
