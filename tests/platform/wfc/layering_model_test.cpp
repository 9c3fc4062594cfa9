// Save-under windows set, written, scrolled, cleared and unset in a random
// order, compared after every step with the screen built from scratch: the
// start screen with each shown window's own content laid over it in the
// order the windows were set. A window's own content is what the same
// calls give when that window is alone on the screen.
#include <algorithm>
#include <random>

#include "wfc_fixture.h"

namespace wfc_test {
namespace {

enum class Kind { set, unset, write, attr, scroll, clear };

struct Op {
    Kind kind = Kind::set;
    int window = 0;
    int a = 0, b = 0, c = 0, d = 0, e = 0;   // set: row col rows cols border; others: see apply
    std::string text;
};

constexpr int window_count = 4;

void apply(const Op& op, Window* w) {
    switch (op.kind) {
    case Kind::set:
        ASSERT_EQ(defs_wn(w, op.a, op.b, op.c, op.d, op.e), 1);
        w->save_under = true;
        w->margin_left = w->margin_right = 0;
        ASSERT_EQ(set_wn(w), 1);
        break;
    case Kind::unset: ASSERT_EQ(unset_wn(w), 1); break;
    case Kind::write: v_plst(op.a, op.b, op.text.c_str(), w); break;
    case Kind::attr:
        if (mv_csr(op.a, op.b, w) == 0) v_natt(op.c, op.d, w);
        break;
    case Kind::scroll: ASSERT_EQ(mv_rws(op.a, op.b, w), 0); break;
    case Kind::clear: ASSERT_EQ(cl_wn(w), 1); break;
    }
}

std::vector<Op> random_ops(unsigned seed, int count) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Op> ops;
    bool shown[window_count] = {};
    while (static_cast<int>(ops.size()) < count) {
        int i = pick(0, window_count - 1);
        Op op;
        op.kind = Kind::set;
        op.window = i;
        if (!shown[i]) {
            int border = pick(0, 2);
            int min = border ? 3 : 1;
            op.c = pick(min, 12);
            op.d = pick(min, 40);
            op.a = pick(0, screen_rows - op.c);
            op.b = pick(0, screen_cols - op.d);
            op.e = border;
            shown[i] = true;
        } else {
            switch (pick(0, 9)) {
            case 0: case 1: op.kind = Kind::unset; shown[i] = false; break;
            case 2: case 3: case 4:
                op.kind = Kind::write;
                op.a = pick(0, 9);
                op.b = pick(-2, 20);
                op.text = std::string(pick(1, 45), static_cast<char>('A' + ops.size() % 26));
                break;
            case 5: case 6:
                op.kind = Kind::attr;
                op.a = pick(0, 9);
                op.b = pick(0, 20);
                op.c = pick(1, 3);
                op.d = pick(0, 4);
                break;
            case 7: case 8: op.kind = Kind::scroll; op.a = pick(0, 4); op.b = pick(6, 7); break;
            default: op.kind = Kind::clear; break;
            }
        }
        ops.push_back(op);
    }
    return ops;
}

class LayeringModel : public KitTest {};

TEST_F(LayeringModel, RandomSequencesMatchTheScreenBuiltFromScratch) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const std::vector<Op> ops = random_ops(seed, 120);
        for (std::size_t k = 1; k <= ops.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", after op " << k - 1);
            // The kit: every op so far on the patterned screen.
            pattern_screen();
            init_wfc();
            Window real[window_count];
            for (std::size_t i = 0; i < k; ++i) apply(ops[i], &real[ops[i].window]);
            std::vector<Cell> got = snapshot();

            // What each shown window holds, oldest first.
            std::vector<int> order;
            std::vector<std::size_t> set_at(window_count);
            for (std::size_t i = 0; i < k; ++i) {
                int w = ops[i].window;
                if (ops[i].kind == Kind::set) {
                    order.push_back(w);
                    set_at[w] = i;
                } else if (ops[i].kind == Kind::unset) {
                    order.erase(std::find(order.begin(), order.end(), w));
                }
            }
            for (int w : order) unset_wn(&real[w]);
            ASSERT_EQ(blocks_out, 0);

            pattern_screen();
            std::vector<Cell> expected = snapshot();
            for (int w : order) {
                init_wfc();
                Window alone;
                for (std::size_t i = set_at[w]; i < k; ++i)
                    if (ops[i].window == w) apply(ops[i], &alone);
                for (int r = alone.row; r < alone.row + alone.rows; ++r)
                    for (int c = alone.col; c < alone.col + alone.cols; ++c)
                        expected[r * screen_cols + c] = screen_cell(r, c);
                unset_wn(&alone);
            }
            ASSERT_EQ(got, expected);
        }
    }
}

}  // namespace
}  // namespace wfc_test
