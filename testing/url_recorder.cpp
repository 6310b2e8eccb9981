/*
 * Keeps a list of the URLs handed to it, in call order.
 */
#include "testing/url_recorder.h"

void UrlRecorder::show(const QUrl& url) { opened.append(url); }
