/*
 * Builds a self-signed root in the constructor, then gives each issued certificate a fresh key and
 * signs it with the root's key. Both paths run in the same order: Fill sets the basic fields, the
 * issuer name and extensions follow, and signing comes last because the signature covers
 * everything before it. Results leave as PEM strings, while the OpenSSL objects stay owned by the
 * class or are freed before Issue returns.
 */
#pragma once
// A certificate authority made for one test, and server certificates it signs: each with
// its own host names and validity, as PEM text. Nothing here is ever trusted outside the
// test that made it.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <string>

class TestCertificates {
 public:
  struct Issued {
    std::string certificate;  // PEM
    std::string key;          // PEM, unencrypted
  };

  TestCertificates() {
    key_ = NewKey();
    authority_ = X509_new();
    if (!key_ || !authority_) return;
    Fill(authority_, "Korvane test authority", key_, -3600, 86400);
    // The issuer equals the subject, which makes this a self-signed root. Fill must have set the
    // subject first, since the name is copied.
    X509_set_issuer_name(authority_, X509_get_subject_name(authority_));
    Extend(authority_, authority_, NID_basic_constraints, "critical,CA:TRUE");
    Extend(authority_, authority_, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The identifier is a hash of the public key, so the key must already be set. Issued
    // certificates take their authority key identifier from it.
    Extend(authority_, authority_, NID_subject_key_identifier, "hash");
    if (X509_sign(authority_, key_, EVP_sha256()) <= 0) {
      // Dropping an unsigned authority makes Made() false and lets Issue return empty strings.
      X509_free(authority_);
      authority_ = nullptr;
    }
  }
  ~TestCertificates() {
    X509_free(authority_);
    EVP_PKEY_free(key_);
  }
  // A copy would free the same key and certificate twice.
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  bool Made() const { return authority_ != nullptr; }
  std::string AuthorityPem() const { return Pem(authority_); }

  // A server certificate for `altNames` ("IP:127.0.0.1", "DNS:elsewhere.example"), valid
  // from `fromSeconds` to `untilSeconds` after now (negative: in the past). Empty on failure.
  Issued Issue(const std::string& altNames, long fromSeconds = -3600, long untilSeconds = 86400) {
    Issued issued;
    if (!authority_) return issued;
    EVP_PKEY* key = NewKey();
    X509* certificate = X509_new();
    if (key && certificate) {
      Fill(certificate, "Korvane test server", key, fromSeconds, untilSeconds);
      X509_set_issuer_name(certificate, X509_get_subject_name(authority_));
      Extend(certificate, authority_, NID_basic_constraints, "critical,CA:FALSE");
      Extend(certificate, authority_, NID_ext_key_usage, "serverAuth");
      Extend(certificate, authority_, NID_authority_key_identifier, "keyid");
      Extend(certificate, authority_, NID_subject_alt_name, altNames.c_str());
      // The signature uses the authority's key, while the certificate carries the public half of
      // its own.
      if (X509_sign(certificate, key_, EVP_sha256()) > 0) {
        issued.certificate = Pem(certificate);
        issued.key = KeyPem(key);
      }
    }
    // Both free functions accept null, so this cleanup also serves when a creation failed.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return issued;
  }

 private:
  static EVP_PKEY* NewKey() { return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"); }

  void Fill(X509* certificate, const char* name, EVP_PKEY* key, long from, long until) {
    // Version numbers count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate, 2);
    // The authority gets serial 1 and issued certificates count on from 2, keeping serials unique
    // per issuer.
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), ++serial_);
    X509_gmtime_adj(X509_getm_notBefore(certificate), from);
    X509_gmtime_adj(X509_getm_notAfter(certificate), until);
    X509_set_pubkey(certificate, key);
    // This pointer belongs to the certificate: the entry is added in place, and the name must not
    // be freed.
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  }

  static void Extend(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context supplies the certificates that "hash" and "keyid" read their keys from.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value)) {
      X509_add_ext(certificate, extension, -1);
      // The certificate has taken its own copy, so this one must be freed here.
      X509_EXTENSION_free(extension);
    }
  }

  template <class Write>
  static std::string ToText(Write write) {
    BIO* memory = BIO_new(BIO_s_mem());
    std::string text;
    if (memory && write(memory)) {
      char* data = nullptr;
      const long size = BIO_get_mem_data(memory, &data);
      // The data belongs to the BIO, so it is copied before the BIO is freed.
      if (size > 0) text.assign(data, static_cast<size_t>(size));
    }
    BIO_free(memory);
    return text;
  }
  static std::string Pem(X509* certificate) {
    return certificate ? ToText([&](BIO* b) { return PEM_write_bio_X509(b, certificate) == 1; })
                       : std::string();
  }
  static std::string KeyPem(EVP_PKEY* key) {
    return ToText([&](BIO* b) {
      return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
  }

  EVP_PKEY* key_ = nullptr;
  X509* authority_ = nullptr;
  long serial_ = 0;
};
