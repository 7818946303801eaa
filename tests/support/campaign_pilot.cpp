// The campaign pilot; see campaign_pilot.h.
//
// Timing within a pass, as the pilot sees it from the poll of the level
// pass's step 17 (src/campaign/level_pass.cpp): the ship moves first, then
// the fragments and the enemy shots are tested against the ship where they
// stand now, then everything moves, then the rams are tested.
// So a threat tested in the pass k passes from now (k = 0 for this one)
// meets the ship after k + 1 of its moves.
#include "campaign_pilot.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "campaign.h"
#include "game_state.h"
#include "platform.h"

namespace {

constexpr int32_t SHIP_MIN_X = 0;
constexpr int32_t SHIP_MAX_X = 305;
constexpr int HORIZON = 110;             // passes looked ahead
constexpr int LONGEST_PLAN = 90;         // passes of moving the pilot plans at most
constexpr int32_t HOMER_RESERVE_Y = 40;  // below it a homer gets the next shot
constexpr int32_t HOMER_LINED_UP = 6;    // a homer this near in x is waited for

// Something that hits the ship if the ship's x lies in [lo, hi] after any of
// its moves k0 + 1 to k1 + 1 from now.
struct threat {
  int k0, k1;
  int32_t lo, hi;
  int damage;
};

// The ship's x after `moves` moves of a plan: `dir` for `steps` moves, then
// standing.
int32_t plan_x(int32_t x0, int dir, int steps, int moves) {
  return std::clamp<int32_t>(x0 + dir * std::min(moves, steps), SHIP_MIN_X, SHIP_MAX_X);
}

bool plan_meets(const threat &t, int32_t x0, int dir, int steps) {
  const int32_t a = plan_x(x0, dir, steps, t.k0 + 1);
  const int32_t b = plan_x(x0, dir, steps, t.k1 + 1);
  return std::max(a, b) >= t.lo && std::min(a, b) <= t.hi;
}

// The passes k (0 to HORIZON) in which y0 + speed * (k + extra) lies in
// [top, bottom]; false when none.
bool window(int32_t y0, int32_t speed, int extra, int32_t top, int32_t bottom, int &k0, int &k1) {
  k0 = -1;
  for (int k = 0; k <= HORIZON; k++) {
    const int32_t y = y0 + speed * (k + extra);
    if (y >= top && y <= bottom) {
      if (k0 < 0) k0 = k;
      k1 = k;
    } else if (k0 >= 0 || y > bottom) {
      break;
    }
  }
  return k0 >= 0;
}

int32_t amount(const int32_t (&by_difficulty)[3]) {
  return difficulty >= 1 && difficulty <= 3 ? by_difficulty[difficulty - 1] : 0;
}

void add_enemy_threats(std::vector<threat> &out) {
  const mission_record &m = mission_state;
  for (int s = 1; s <= m.enemy_count; s++) {
    int k0, k1;
    const int kind = m.enemy_kind[s];
    if (kind == ENEMY_PATROL || kind == ENEMY_TRACKER) {
      // The shot's corner must lie in the box 3 around the ship.
      if (window(m.enemy_shot_y[s], 2, 0, ship_y - 3, ship_y + 15, k0, k1))
        out.push_back({k0, k1, m.enemy_shot_x[s] - 15, m.enemy_shot_x[s] + 3, amount({5, 10, 20})});
    } else if (kind == ENEMY_FALLER) {
      // Rams are tested after the faller's move.
      if (window(m.enemy_y[s], 2, 1, ship_y - 15, ship_y, k0, k1))
        out.push_back({k0, k1, m.enemy_x[s] - 15, m.enemy_x[s] + 15, amount({15, 30, 60})});
    }
  }
}

// The boss's attack played forward (it only changes state on its own once a
// bomb is out): the fragments' positions after each move.
void add_fragment_threats(std::vector<threat> &out) {
  const mission_record &m = mission_state;
  if (!m.boss_active || m.boss_attack == BOSS_IDLE) return;
  int attack = m.boss_attack;
  int32_t bomb_y = m.bomb_y;
  int32_t fx[BOSS_FRAGMENTS], fy[BOSS_FRAGMENTS];
  for (int f = 0; f < BOSS_FRAGMENTS; f++) {
    fx[f] = attack == BOSS_BOMB_FALLING ? m.bomb_x : m.fragment_x[f];
    fy[f] = attack == BOSS_BOMB_FALLING ? m.bomb_y : m.fragment_y[f];
  }
  static const int32_t fan[BOSS_FRAGMENTS] = {-2, -1, 0, 1, 2};
  for (int k = 0; k <= HORIZON && attack != BOSS_IDLE; k++) {
    if (attack >= BOSS_BOMB_BURSTING)
      for (int f = 0; f < BOSS_FRAGMENTS; f++)
        if (fy[f] >= ship_y - 5 && fy[f] <= ship_y + 15)
          out.push_back({k, k, fx[f] - 15, fx[f] + 5, 50});
    switch (attack) {
      case BOSS_BOMB_FALLING:
        if (++bomb_y > 70) attack = BOSS_BOMB_BURSTING;
        break;
      case BOSS_BOMB_BURSTING:
        for (int f = 0; f < BOSS_FRAGMENTS; f++) fy[f] = bomb_y;
        attack = BOSS_FRAGMENTS_FANNING;
        break;
      case BOSS_FRAGMENTS_FANNING:
        for (int f = 0; f < BOSS_FRAGMENTS; f++) fx[f] += fan[f];
        if (fx[2] - fx[1] > 79) attack = BOSS_FRAGMENTS_FALLING;
        break;
      case BOSS_FRAGMENTS_FALLING:
        for (int f = 0; f < BOSS_FRAGMENTS; f++) fy[f] += 5;
        if (fy[0] > 200) attack = BOSS_IDLE;
        break;
    }
  }
}

// Where the boss's box will be centred when a shot fired now reaches its
// row: the sweep played forward.
int32_t boss_aim() {
  const mission_record &m = mission_state;
  int32_t x = m.boss_x, y = m.boss_y;
  int dir = m.boss_dir;
  for (int n = 1; n <= HORIZON; n++) {
    const int32_t shot = ship_y - 3 * n;
    if (shot <= y + 20) break;
    if (dir != 0) {
      if (--x < 0) dir = 0;
    } else if (++x > 291) {
      dir = 1;
    }
    if (y < 0) y++;
  }
  return x + 14 - 6;  // the shot leaves 6 right of the ship's corner
}

// The ship's course as the pilot plans it: `dir` for `steps` moves from x0,
// then standing.
struct course {
  int32_t x0;
  int dir, steps;
  int32_t at(int moves) const { return plan_x(x0, dir, steps, moves); }
};

// Where enemy s stands after n more moves while the ship flies the course.
void predict_enemy(int s, int n, const course &c, int32_t &x, int32_t &y) {
  const mission_record &m = mission_state;
  x = m.enemy_x[s];
  y = m.enemy_y[s];
  int parity = m.pass_parity;
  int dir = m.enemy_dir[s] ? -1 : 1;
  for (int i = 0; i < n; i++) {
    const int32_t ship = c.at(i + 1);  // the ship moves before the enemies
    parity ^= 1;                       // the background step flips it first
    switch (m.enemy_kind[s]) {
      case ENEMY_HOMER:
        x += x < ship ? 1 : x > ship ? -1 : 0;
        y += y < ship_y ? 1 : 0;
        break;
      case ENEMY_PATROL:
        if (parity) x += dir;
        if (x <= 0 && dir < 0) dir = 1;
        if (x > 304 && dir > 0) dir = -1;
        break;
      case ENEMY_TRACKER:
        if (parity) x += x < ship ? 1 : x > ship ? -1 : 0;
        break;
      case ENEMY_FALLER:
        y += 2;
        break;
    }
  }
}

// The enemy a shot fired in this pass would hit first; 0 for none.
int shot_would_hit(const course &c) {
  const mission_record &m = mission_state;
  const int32_t sx = c.at(1) + 6;
  for (int n = 1; ship_y - 3 * (n - 1) >= 0; n++) {
    const int32_t sy = ship_y - 3 * n;
    for (int s = 1; s <= m.enemy_count; s++) {
      int32_t x, y;
      predict_enemy(s, n - 1, c, x, y);
      if (sx >= x - 2 && sx <= x + 17 && sy >= y - 2 && sy <= y + 17) return s;
    }
  }
  return 0;
}

// Whether a shot fired in this pass would hit the boss: its sweep and its
// glide-in played forward.
bool shot_would_hit_boss(const course &c) {
  const mission_record &m = mission_state;
  const int32_t sx = c.at(1) + 6;
  int32_t x = m.boss_x, y = m.boss_y;
  int dir = m.boss_dir;
  for (int n = 1; ship_y - 3 * (n - 1) >= 0; n++) {
    const int32_t sy = ship_y - 3 * n;
    if (sx >= x - 3 && sx <= x + 29 && sy >= y - 3 && sy <= y + 31) return true;
    if (dir != 0) {
      if (--x < 0) dir = 0;
    } else if (++x > 291) {
      dir = 1;
    }
    if (y < 0) y++;
  }
  return false;
}

// The ship's x that lines its shot up with an enemy: homers first (they
// come for the ship), the lowest first, led by how far the enemy moves before
// the shot gets there.
bool enemy_aim(int32_t &aim) {
  const mission_record &m = mission_state;
  int target = 0;
  auto better = [&m](int s, int t) {
    const bool sh = m.enemy_kind[s] == ENEMY_HOMER, th = m.enemy_kind[t] == ENEMY_HOMER;
    if (sh != th) return sh;
    return m.enemy_y[s] > m.enemy_y[t];
  };
  for (int s = 1; s <= m.enemy_count; s++)
    if (m.enemy_y[s] < ship_y - 15 && m.enemy_y[s] > -15 && (target == 0 || better(s, target)))
      target = s;
  if (target == 0) return false;
  // A homer comes to the ship by itself: meet it halfway, then stand.
  if (m.enemy_kind[target] == ENEMY_HOMER) {
    const int32_t dx = m.enemy_x[target] - ship_x;
    aim = std::abs(dx) <= HOMER_LINED_UP ? ship_x : m.enemy_x[target];
    return true;
  }
  int32_t x, y;
  predict_enemy(target, (ship_y - m.enemy_y[target]) / 4, course{ship_x, 0, 0}, x, y);
  aim = x + 1;  // the shot through the enemy's middle
  return true;
}

}  // namespace

unsigned pilot_controls() {
  const mission_record &m = mission_state;
  std::vector<threat> threats;
  add_enemy_threats(threats);
  add_fragment_threats(threats);

  int32_t aim = ship_x;
  if (m.boss_active)
    aim = boss_aim();
  else
    enemy_aim(aim);
  aim = std::clamp<int32_t>(aim, SHIP_MIN_X, SHIP_MAX_X);

  // Plans: move one way for `steps` moves, then stand. The best takes the
  // least damage, then ends nearest the aim, then moves least.
  int best_dir = 0, best_steps = 0;
  long best_cost = -1;
  for (int dir : {-1, 1}) {
    for (int steps = 0; steps <= LONGEST_PLAN; steps++) {
      if (dir == 1 && steps == 0) continue;
      int damage = 0;
      for (const threat &t : threats)
        if (plan_meets(t, ship_x, dir, steps)) damage += t.damage;
      const int32_t end = plan_x(ship_x, dir, steps, steps);
      const long cost = damage * 100000L + std::abs(end - aim) * 100L + steps;
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best_dir = dir;
        best_steps = steps;
      }
    }
  }
  unsigned controls = 0;
  if (best_steps > 0) controls |= best_dir < 0 ? CTL_LEFT : CTL_RIGHT;
  // The shot is kept for a homer on its way down, unless it hits one.
  bool homer_coming = false;
  for (int s = 1; s <= m.enemy_count; s++)
    if (m.enemy_kind[s] == ENEMY_HOMER && m.enemy_y[s] >= HOMER_RESERVE_Y) homer_coming = true;
  const course planned{ship_x, best_dir, best_steps};
  if (m.boss_active && !m.shot_active && shot_would_hit_boss(planned)) return controls | CTL_B;
  const int hit = m.shot_active ? 0 : shot_would_hit(planned);
  if (hit && (!homer_coming || m.enemy_kind[hit] == ENEMY_HOMER)) controls |= CTL_B;
  return controls;
}
