/*
 * Lays out both sides of a street as one list of coloured boxes, from the scenery's start, length,
 * kerb and seed. One builder runs once per side, mirroring x, and draws from a single random
 * stream, so the sides differ though they share a seed. Each draw moves that stream on, so adding
 * or removing one changes whatever is drawn after it. The finished list is ordered by z.
 */
#include "platform/render_data/scenery.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bl {

namespace {

// Widths across the street, outward from the kerb.
constexpr float pavement_width = 3.0f, fence_gap = 0.15f, front_garden = 4.5f;
constexpr float lamp_spacing = 14, fence_post_spacing = 4, floor_height = 2.6f;

const color pavement{0.8f, 0.78f, 0.74f, 1}, kerb_stone{0.62f, 0.62f, 0.64f, 1}, lamp_metal{0.26f, 0.28f, 0.32f, 1},
    lamp_light{1, 0.95f, 0.72f, 1}, bark{0.46f, 0.31f, 0.19f, 1}, fence_white{0.96f, 0.95f, 0.92f, 1},
    glass{0.36f, 0.5f, 0.66f, 1};

constexpr std::array<color, 7> walls{{{0.96f, 0.78f, 0.62f, 1},
                                      {0.98f, 0.9f, 0.66f, 1},
                                      {0.72f, 0.84f, 0.95f, 1},
                                      {0.95f, 0.7f, 0.72f, 1},
                                      {0.8f, 0.9f, 0.74f, 1},
                                      {0.9f, 0.88f, 0.86f, 1},
                                      {0.84f, 0.74f, 0.92f, 1}}};

// A small deterministic source (splitmix32): the street depends on its seed and nothing else,
// and drawing it takes nothing from the game's own random source.
class street_random {
public:
    explicit street_random(std::int32_t seed) : state_(static_cast<std::uint32_t>(seed) * 0x9E3779B9u + 0x7F4A7C15u) {}
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the share is at
    // least 0 and below 1.
    float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 8) / 16777216.0f; }
    bool chance(float p) { return uniform(0, 1) < p; }
    // The remainder needs a palette with at least one entry.
    const color& pick(const auto& palette) { return palette[next() % palette.size()]; }

private:
    std::uint32_t next() {
        std::uint32_t z = (state_ += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return z ^ (z >> 16);
    }
    std::uint32_t state_;
};

color scaled(const color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

class street_builder {
public:
    // Holds references, so the scenery and the output list must outlive the builder.
    street_builder(const scenery& s, std::vector<scenery_piece>& out) : s_(s), out_(out), random_(s.seed) {}

    // `toward` is -1 or 1 and must be stored before any piece is added, since box and detail
    // multiply x by it.
    void side(float toward) {
        x_ = toward;
        const float mid = s_.start + s_.length * 0.5f;
        box({s_.kerb + pavement_width * 0.5f, 0.06f, mid}, {pavement_width, 0.12f, s_.length}, pavement);
        box({s_.kerb + 0.1f, 0.09f, mid}, {0.2f, 0.18f, s_.length}, kerb_stone);
        for (float z = s_.start + lamp_spacing * 0.5f; z < s_.start + s_.length; z += lamp_spacing) {
            lamp(z);
            // The tree stands about midway to the next lamp: for a lamp at z = 7, somewhere from
            // 12.5 to 15.5.
            if (random_.chance(0.8f)) tree(z + lamp_spacing * 0.5f + random_.uniform(-1.5f, 1.5f));
        }
        fence();
        houses();
        skyline();
    }

private:
    // A box at `at`, its x measured outward from the road's centre on this side.
    void box(vec3 at, vec3 size, const color& c) { out_.push_back({{at.x * x_, at.y, at.z}, size, c, false}); }
    // Places a piece just as box does but sets its last flag, for small parts such as posts,
    // windows and lamp heads. Only the position is mirrored; the size stays positive.
    void detail(vec3 at, vec3 size, const color& c) { out_.push_back({{at.x * x_, at.y, at.z}, size, c, true}); }

    void lamp(float z) {
        const float foot = s_.kerb + 0.45f;
        box({foot, 1.9f, z}, {0.14f, 3.8f, 0.14f}, lamp_metal);
        // The arm and the light reach back toward the road: the light's centre is 0.35 inside the
        // kerb line.
        detail({foot - 0.4f, 3.75f, z}, {0.9f, 0.1f, 0.12f}, lamp_metal);
        detail({foot - 0.8f, 3.64f, z}, {0.42f, 0.16f, 0.3f}, lamp_light);
    }

    void tree(float z) {
        // Only the last lamp's tree can pass the end of the street. It is dropped before its size
        // and colour are drawn.
        if (z > s_.start + s_.length) return;
        const float x = s_.kerb + 2.0f, crown = random_.uniform(1.5f, 2.2f);
        // Braces evaluate left to right, so red, green and blue take their draws in that order.
        const color leaves{random_.uniform(0.24f, 0.42f), random_.uniform(0.55f, 0.72f), random_.uniform(0.22f, 0.34f), 1};
        box({x, 0.8f, z}, {0.3f, 1.6f, 0.3f}, bark);
        // The crown's underside is at 1.5 whatever its size, just below the trunk's top at 1.6, so
        // no gap shows.
        box({x, 1.5f + crown * 0.45f, z}, {crown, crown * 0.9f, crown}, leaves);
        detail({x, 1.5f + crown * 1.05f, z}, {crown * 0.6f, crown * 0.5f, crown * 0.6f}, scaled(leaves, 1.08f));
    }

    void fence() {
        const float x = s_.kerb + pavement_width + fence_gap, mid = s_.start + s_.length * 0.5f;
        for (float y : {0.35f, 0.75f}) box({x, y, mid}, {0.08f, 0.08f, s_.length}, fence_white);
        // The end is included: a length of 20 from z = 0 gives six posts, 0 to 20.
        for (float z = s_.start; z <= s_.start + s_.length; z += fence_post_spacing)
            detail({x, 0.48f, z}, {0.12f, 0.96f, 0.12f}, fence_white);
    }

    // A row of houses behind the fence, each with a roof slab and a band of windows a floor.
    void houses() {
        const float front = s_.kerb + pavement_width + fence_gap + front_garden;
        // Only a house's near edge is tested, so the last one may run past the end of the street.
        for (float z = s_.start; z < s_.start + s_.length;) {
            const float width = random_.uniform(6, 11), depth = random_.uniform(6, 9);
            const float height = random_.uniform(4, 10);
            const float cz = z + width * 0.5f;
            const color wall = scaled(random_.pick(walls), random_.uniform(0.92f, 1.04f));
            box({front + depth * 0.5f, height * 0.5f, cz}, {depth, height, width}, wall);
            box({front + depth * 0.5f, height + 0.2f, cz}, {depth + 0.4f, 0.4f, width + 0.4f}, scaled(wall, 0.72f));
            // A band needs a metre of wall above its centre: a height of 7 gets bands at 1.56 and
            // 4.16, but not at 6.76. The glass stands 0.07 proud of the wall, so the two faces do
            // not coincide.
            for (float y = floor_height * 0.6f; y + 1 < height; y += floor_height)
                detail({front - 0.03f, y, cz}, {0.08f, 1.05f, width - 1.4f}, glass);
            z += width + random_.uniform(0.3f, 2.5f);
        }
    }

    // Tall blocks further back, so the street has a skyline above the houses.
    void skyline() {
        // 13 behind the house fronts, which clears the deepest house at 9.
        const float back = s_.kerb + pavement_width + fence_gap + front_garden + 13;
        for (float z = s_.start; z < s_.start + s_.length;) {
            const float width = random_.uniform(9, 16), height = random_.uniform(12, 26);
            const color wall = scaled(random_.pick(walls), random_.uniform(0.8f, 0.92f));
            box({back + 5, height * 0.5f, z + width * 0.5f}, {10, height, width}, wall);
            z += width + random_.uniform(2, 8);
        }
    }

    const scenery& s_;
    std::vector<scenery_piece>& out_;
    street_random random_;
    float x_ = 1;
};

} // namespace

std::vector<scenery_piece> lay_out(const scenery& s) {
    std::vector<scenery_piece> pieces;
    // A zero, negative or NaN length gives an empty list.
    if (!(s.length > 0)) return pieces;
    street_builder builder(s, pieces);
    builder.side(-1);
    builder.side(1);
    // Stable, so pieces with equal z, such as the pavement and its kerb, keep the order they were
    // built in.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const scenery_piece& a, const scenery_piece& b) { return a.center.z < b.center.z; });
    return pieces;
}

} // namespace bl
