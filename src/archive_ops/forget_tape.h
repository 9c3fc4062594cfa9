// Utility, Forget tape: a menu of the volumes the Workstation Catalog knows,
// the confirmation with the volume's save and checkpoint copies, and the
// forget itself (catalog/forget_volume.h), under the workstation lock.
#pragma once

void forget_tape();
