#pragma once

// Four doubles, for code compiled for AVX2 only: usually two StereoPairs side by side, lanes 0
// and 1 one pair, lanes 2 and 3 the other. As with StereoPair, each operation acts lane by lane
// with the same IEEE operation as the scalar code.
typedef double Quad __attribute__ ((vector_size (32)));
