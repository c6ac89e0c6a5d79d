/*
 * Forwards to one listener list, whose options in the header settle duplicates and removal.
 */
#include "services/IAP_Control.h"

void IAP_Control::Add_IAP_Listener(bl::callback listener) { IAP_Listeners.add(listener); }

void IAP_Control::Remove_IAP_Listener(bl::callback listener) { IAP_Listeners.remove(listener); }

void IAP_Control::Call_IAP_Listeners() { IAP_Listeners.call(); }
