#include "services/IAP_Control.h"

#include <algorithm>

void IAP_Control::Add_IAP_Listener(bl::callback listener) { IAP_Listeners.push_back(listener); }

void IAP_Control::Remove_IAP_Listener(bl::callback listener) {
    auto last = std::find(IAP_Listeners.rbegin(), IAP_Listeners.rend(), listener);
    if (last != IAP_Listeners.rend()) IAP_Listeners.erase(std::next(last).base());
}

void IAP_Control::Call_IAP_Listeners() {
    const std::vector<bl::callback> listeners = IAP_Listeners;
    for (const bl::callback& listener : listeners) listener.invoke_if_set();
}
