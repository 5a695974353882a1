#pragma once
// Services of the resource editor core: writing archive entries, importing
// pictures, sounds and models. The editor window and the content build call them.
