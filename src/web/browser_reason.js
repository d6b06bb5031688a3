"use strict";
// A browser's reason for a refusal or a failure, in words of the page,
// without a full stop of its own, to stand inside a line.
const BrowserReason = (function () {
  const withoutStop = text => String(text).replace(/[.\s]+$/, "");
  const REASONS = { NotAllowedError: "the browser was not given leave to do that",
                    SecurityError: "the browser does not allow that here",
                    NotFoundError: "it is no longer there",
                    NotReadableError: "the browser could not read it; it may have changed or moved since it was chosen",
                    NoModificationAllowedError: "the file may not be changed",
                    InvalidModificationError: "a folder or another file is in the way",
                    TypeMismatchError: "a folder or another file is in the way",
                    QuotaExceededError: "there is no room left on the disk",
                    AbortError: "it was stopped before it ended" };
  const of = error => REASONS[error.name] || "the browser says: " + withoutStop(error.message);
  return { of: of, withoutStop: withoutStop };
})();
