#pragma once
// Signal: a list of callbacks subscribed at run time and removed by the id they were given. Callbacks may
// subscribe or unsubscribe while the signal is being raised; a callback removed meanwhile is not called.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Signal
{
public:
    using Callback = std::function<void(Args...)>;

    int Subscribe(Callback callback)
    {
        const int id = next_id_++;
        entries_.push_back({id, std::make_shared<Callback>(std::move(callback))});
        return id;
    }

    void Unsubscribe(int id)
    {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }

    void Clear() { entries_.clear(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }

    void Invoke(Args... args) const
    {
        const auto snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (Contains(entry.id)) {
                (*entry.callback)(args...);
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry
    {
        int id;
        std::shared_ptr<Callback> callback;
    };

    bool Contains(int id) const
    {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> entries_;
    int next_id_ = 1;
};

} // namespace engine
