#pragma once

#include <curl/curl.h>

namespace foundation {

// libcurl's functions that URL and FetchContents call, from a libcurl loaded the first time one of them
// is needed. Most runs never parse a URL or fetch, and loading libcurl with the TLS, directory and
// Kerberos libraries it links costs more CPU at start-up than everything else those runs do.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_free) free;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_escape) easy_escape;
    decltype(&::curl_easy_unescape) easy_unescape;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_url) url;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_set) url_set;
};

// The loaded library (loaded on the first call, never unloaded). Throws std::runtime_error naming the
// library when it cannot be loaded or lacks a function.
const CurlLibrary& curl();

}  // namespace foundation
