// Messages as they are sent, seen by a thread hook before they reach the
// window's procedure chain, with the procedure the window had then.
#pragma once
#include "fixture.h"
#include <algorithm>

namespace standin {

// What a pane's window procedure was when a message was sent to it, seen by a
// thread hook that runs before the message reaches the procedure chain.
struct Sent {
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    WNDPROC ProcAtSend;
    CHARRANGE Range;  // EM_GETTEXTRANGE's range, copied while it is valid
};

class SendSpy {
public:
    explicit SendSpy(std::vector<UINT> messages) : messages_(std::move(messages))
    {
        current_ = this;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, OnSend, nullptr, GetCurrentThreadId());
    }
    ~SendSpy()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    bool Active() const { return hook_ != nullptr; }
    std::vector<Sent> Log;

private:
    static LRESULT CALLBACK OnSend(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* m = (const CWPSTRUCT*)lParam;
        SendSpy* self = current_;
        if (code == HC_ACTION && self &&
            std::find(self->messages_.begin(), self->messages_.end(), m->message) !=
                self->messages_.end()) {
            Sent s = {m->hwnd, m->message, m->wParam, m->lParam, ProcOf(m->hwnd), {-1, -1}};
            if (m->message == EM_GETTEXTRANGE && m->lParam)
                s.Range = ((const TEXTRANGEA*)m->lParam)->chrg;
            self->Log.push_back(s);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static SendSpy* current_;
    std::vector<UINT> messages_;
    HHOOK hook_ = nullptr;
};
inline SendSpy* SendSpy::current_ = nullptr;

}  // namespace standin
