#pragma once

// A certificate for 127.0.0.1 and its key, made for the tests' https server only: a client
// that is not told to trust it cannot verify it, as it could not verify a stranger's.
namespace lw::test {

inline constexpr char LoopbackCertificatePem[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUOQO+s+UaHVvKCXVzWw5+d0Pp3xcwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTA5MDUzN1oYDzIxMjYxMTIx
MDkwNTM3WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQ5jh07BZV2u6hzGRuIyW+jisZaCv5dimsroMo77SXqxeorVuCFz/9g
X7qBWjjJ3xy//FSFTKh3MtcLlXWx6X5Wo2QwYjAdBgNVHQ4EFgQUaTz4lEgxvwrX
l9eTXh2YF+bg5RYwHwYDVR0jBBgwFoAUaTz4lEgxvwrXl9eTXh2YF+bg5RYwDwYD
VR0RBAgwBocEfwAAATAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0gAMEUC
IGYA7AHcLBi9N2Rc38o1eJJfr5nz8J2WVlNbkqbnIlhlAiEA9du91Xock7Cblb2C
FCkAc+Q4cJFWpoLKj3M/px9jpTQ=
-----END CERTIFICATE-----
)";

inline constexpr char LoopbackKeyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgLctzGdsQhCrm3X0O
QSQQaay2IYUgFaz9ppc2VjtcGOahRANCAAQ5jh07BZV2u6hzGRuIyW+jisZaCv5d
imsroMo77SXqxeorVuCFz/9gX7qBWjjJ3xy//FSFTKh3MtcLlXWx6X5W
-----END PRIVATE KEY-----
)";

} // namespace lw::test
