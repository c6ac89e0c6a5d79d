/*
 * Makes the ad, purchase and analytics controls known to the type registry. The first gets its
 * tunable fields and the banner operations, the purchase hub just its restore operation, and the
 * analytics control is added by name alone, with no field or operation exposed.
 */
#include "services/services_types.h"

#include "services/Analytics_Control.h"
#include "services/IAP_Control.h"
#include "services/Monetization_Control.h"

void register_services_types(bl::type_registry& registry) {
    registry.add<Monetization_Control>("Monetization_Control")
        .field("Ad_Watch_Interval", &Monetization_Control::Ad_Watch_Interval)
        .field("Remove_Ads_Product", &Monetization_Control::Remove_Ads_Product)
        .field("Subscription_Product", &Monetization_Control::Subscription_Product)
        .operation<&Monetization_Control::Show_Banner>("Show_Banner")
        .operation<&Monetization_Control::Hide_Banner>("Hide_Banner");
    registry.add<IAP_Control>("IAP_Control")
        .operation<&IAP_Control::Restore_Purchases>("Restore_Purchases");
    // Its reports are made by the game's controls, never from a button.
    registry.add<Analytics_Control>("Analytics_Control");
}
