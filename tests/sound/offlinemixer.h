// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "sound/mixer.h"
#include "sound/mixqueues.h"

namespace wavtest {

// A mixer without a device, and the queues it plays into, which the test
// renders itself, sample-exact: it stands where the device's callback would.
struct OfflineMixer {
    explicit OfflineMixer(const sound::MixSpec &spec)
        : queues(std::make_shared<sound::MixQueues>(spec))
        , mixer(queues)
    {
    }

    std::shared_ptr<sound::MixQueues> queues;
    sound::Mixer mixer;  // plays into `queues`
};

}  // namespace wavtest
