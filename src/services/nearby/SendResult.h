#pragma once

// How a send to a nearby device ended.
enum class SendResult { Done, Declined, Failed, Cancelled };
