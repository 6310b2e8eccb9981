#pragma once

#include "features/quran_base/controller/reader_layout.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Who asked for a move. The views that follow the position turn to it as
// the origin asks: a turn the user makes on the page itself shows at once,
// a jump from a control animates its last turn.
enum class ReaderJumpOrigin {
    restore,
    view,
    key,
    slider,
    index,
    search,
    recitation,
    bookmark,
    overview,
    returnCard,
    // Another screen's move (a study place, a plan, the hub).
    elsewhere,
    // A control of the reader's own that has no name here.
    other
};

// The divisions a move can name, each by its number in the book.
enum class ReaderDivision { juz, hizb, thumn };

// One move order: where the position now stands, on which leaf of the
// layout, and the leaf it came from.
struct ReaderMove {
    int page = 1;
    int leaf = 0;
    int fromLeaf = 0;
    quint64 serial = 0;
    ReaderJumpOrigin origin = ReaderJumpOrigin::other;
    bool operator==(const ReaderMove&) const = default;
};

// The reader's position and how the views come to it. A view, a control or
// another screen asks the model to go to a page, an ayah or a division; the
// model decides the target (clamped to the book; an ayah or a division
// found through the resolvers), publishes it once, and every following view
// gets one move order, except the view whose own report moved it. A view
// that is still carrying out an order reports pages it passes on its way:
// those are not the user's and change nothing. A newer request overtakes one
// still being resolved. Widget-free; UI thread only.
class ReaderModel {
    struct State;

public:
    // Where an ayah or a division begins; none when it is not in the book.
    struct Resolvers {
        std::function<QCoro::Task<std::optional<int>>(int surah, int ayah)> ayahPage;
        std::function<QCoro::Task<std::optional<int>>(ReaderDivision division, int number)> divisionPage;
    };
    // A view carries out an order and completes the task when it stands on
    // the page (at once, or after its turn is animated).
    using MoveOrder = std::function<QCoro::Task<void>(const ReaderMove& move)>;

    // A following view's handle: dropping it stops the orders. It may
    // outlive the model.
    class Follower {
    public:
        Follower() = default;
        Follower(Follower&&) noexcept = default;
        Follower& operator=(Follower&& other) noexcept;
        Follower(const Follower&) = delete;
        Follower& operator=(const Follower&) = delete;
        ~Follower();

        // The page the view came to rest on by the user's hand (a drag, a
        // wheel, its own scroll). True when the position moved with it.
        bool reportSettled(int page);
        // Whether an order given to the view is still under way.
        bool moving() const;
        bool active() const { return !m_state.expired(); }

    private:
        friend class ReaderModel;
        Follower(std::weak_ptr<State> state, int id) : m_state(std::move(state)), m_id(id) {}
        void release();

        std::weak_ptr<State> m_state;
        int m_id = 0;
    };

    ReaderModel(int totalPages, Resolvers resolvers = {});
    ~ReaderModel();
    ReaderModel(const ReaderModel&) = delete;
    ReaderModel& operator=(const ReaderModel&) = delete;

    // The page of the position; every screen that names the reading place
    // reads it.
    Observable<int> page{1};
    // How the reader lays out the print: it decides what a leaf is.
    Observable<ReaderLayoutMode> layout{ReaderLayoutMode::single};
    // Whether the page in view is scaled past its fit: the pager stands
    // still under it and the steady scroll does not run.
    Observable<bool> zoomed{false};

    // A view of `mode` takes the pages' place; it opens at fit.
    void setLayout(ReaderLayoutMode mode);
    // The steady scroll moves the continuous list only, and never a zoomed
    // page.
    bool autoScrollAllowed() const { return layout.value() == ReaderLayoutMode::continuous && !zoomed.value(); }

    int totalPages() const;
    int leaf() const { return readerLeafIn(layout.value(), page.value()); }
    // The last published move: its serial counts the moves made.
    quint64 serial() const;
    ReaderJumpOrigin lastOrigin() const;

    [[nodiscard]] Follower follow(MoveOrder onMove);

    // Moves. Each completes once every following view stands on the page;
    // true when the position stands on the target (moved there or already
    // there), false when the target is not in the book or a later request
    // overtook it.
    QCoro::Task<bool> requestPage(int page, ReaderJumpOrigin origin);
    QCoro::Task<bool> requestAyah(int surah, int ayah, ReaderJumpOrigin origin);
    QCoro::Task<bool> requestDivision(ReaderDivision division, int number, ReaderJumpOrigin origin);
    // The same page move for a caller that does not wait; true when the
    // position moved.
    bool movePage(int page, ReaderJumpOrigin origin);

private:
    // Moves the position and hands the orders out; none when it stays.
    std::optional<std::vector<QCoro::Task<void>>> issue(int page, ReaderJumpOrigin origin, int reporter);
    QCoro::Task<bool> resolved(QCoro::Task<std::optional<int>> target, ReaderJumpOrigin origin);

    std::shared_ptr<State> m_state;
};
